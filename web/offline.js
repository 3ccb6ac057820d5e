// Writes the site's service worker from its template: the list of the site's files, each with
// the digest of its bytes (which the worker requires of what it fetches, so that a server
// caught half-way through a new build's upload fails the worker's install instead of filling
// its cache with two builds), and a cache name made of a digest of their names and bytes, so
// that every new build has a cache of its own. The file that only a page opened as a file loads (tallix-engine-wasm.js) is left out:
// a page that has a worker fetches the WebAssembly itself.
//
//   node web/offline.js TEMPLATE SITE      (writes SITE/sw.js)
'use strict';
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');

const worker = 'sw.js';
const fileOnly = new Set(['tallix-engine-wasm.js']);

// The files a worker keeps, as addresses relative to the site, in a stable order.
function siteFiles(site) {
    return fs.readdirSync(site, { recursive: true })
        .map((name) => name.split(path.sep).join('/'))
        .filter((name) => fs.statSync(path.join(site, name)).isFile() && name !== worker && !fileOnly.has(name))
        .sort();
}

function buildName(site, files) {
    const digest = crypto.createHash('sha256');
    for (const name of files) {
        const data = fs.readFileSync(path.join(site, name));
        digest.update(`${name}\0${data.length}\0`);
        digest.update(data);
    }
    return digest.digest('hex').slice(0, 16);
}

function main([template, site]) {
    if (!template || !site) {
        process.stderr.write('usage: node web/offline.js TEMPLATE SITE\n');
        return 2;
    }
    try {
        const files = siteFiles(site);
        const integrity = (name) => `sha256-${crypto.createHash('sha256').update(fs.readFileSync(path.join(site, name))).digest('base64')}`;
        const text = fs.readFileSync(template, 'utf8')
            .replace('@BUILD@', buildName(site, files))
            .replace('@FILES@', JSON.stringify(Object.fromEntries(files.map((name) => [name, integrity(name)])), null, 4));
        fs.writeFileSync(path.join(site, worker), text);
    } catch (error) {
        process.stderr.write(`offline: ${error.message}\n`);
        return 1;
    }
    return 0;
}

if (require.main === module)
    process.exitCode = main(process.argv.slice(2));

module.exports = { siteFiles };
