// Writes the engine's WebAssembly as a script that holds its bytes, for a page opened as a file,
// which can fetch no file beside it: the script sets tallixEngineWasm to the module's bytes.
//
//   node web/embed-wasm.js IN.wasm OUT.js
'use strict';
const fs = require('node:fs');

const [input, output] = process.argv.slice(2);
if (!input || !output) {
    console.error('usage: node web/embed-wasm.js IN.wasm OUT.js');
    process.exit(2);
}
const base64 = fs.readFileSync(input).toString('base64');
fs.writeFileSync(output, `var tallixEngineWasm=Uint8Array.from(atob("${base64}"),(c)=>c.charCodeAt(0));\n`);
