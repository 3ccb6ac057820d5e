// A static server for the page, on 127.0.0.1 only: serves one folder's files by GET and HEAD,
// nothing else.
//
//   node web/serve.js [FOLDER] [PORT]     (defaults: build-web/site, 8080; port 0 picks one)
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const types = {
    '.html': 'text/html; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json',
};

// Resolves to the server once it listens; its address() gives the port.
function serve(folder, port = 0) {
    const root = path.resolve(folder);
    const server = http.createServer((request, response) => {
        if (request.method !== 'GET' && request.method !== 'HEAD') {
            response.writeHead(405, { Allow: 'GET, HEAD' }).end();
            return;
        }
        let name;
        try {
            name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
        } catch (error) {
            response.writeHead(400).end();
            return;
        }
        if (name.endsWith('/'))
            name += 'index.html';
        const file = path.join(root, path.normalize(name));
        if (!file.startsWith(root + path.sep)) {
            response.writeHead(404).end();
            return;
        }
        fs.readFile(file, (error, data) => {
            if (error) {
                response.writeHead(404).end();
                return;
            }
            response.writeHead(200, {
                'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                'Content-Length': data.length,
                'Cache-Control': 'no-cache',
            });
            response.end(request.method === 'HEAD' ? undefined : data);
        });
    });
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', () => resolve(server));
    });
}

module.exports = { serve };

if (require.main === module) {
    const folder = process.argv[2] || path.join(__dirname, '..', 'build-web', 'site');
    const port = Number(process.argv[3] || 8080);
    serve(folder, port).then((server) => {
        console.log(`Serving ${folder} at http://127.0.0.1:${server.address().port}/`);
    }, (error) => {
        console.error(`serve: ${error.message}`);
        process.exit(1);
    });
}
