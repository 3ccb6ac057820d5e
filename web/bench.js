// The page's two budgets: its files together under 150 KB gzip-compressed, and the first
// Compute possible within 200 ms of the page request from a local server. The second is the
// page's own mark "tallix-ready" (engine compiled, fields filled, Compute wired), counted from
// the navigation's start, over fresh loads with the browser's cache off; it also times one
// Compute, which must come back before the figures can show.
//
//   node web/bench.js [LOADS]        (after web/build.sh; default 20 loads)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { Browser } = require('./tests/browser.js');
const { serve } = require('./serve.js');

const site = path.join(__dirname, '..', 'build-web', 'site');
const loads = Number(process.argv[2] || 20);
const sizeBudget = 150 * 1024;
const timeBudget = 200;

function sizes() {
    let raw = 0;
    let gzip = 0;
    console.log('file                     bytes   gzip -9');
    const files = fs.readdirSync(site, { recursive: true }).filter((name) => fs.statSync(path.join(site, name)).isFile());
    for (const name of files.sort()) {
        const data = fs.readFileSync(path.join(site, name));
        const packed = zlib.gzipSync(data, { level: 9 }).length;
        raw += data.length;
        gzip += packed;
        console.log(`${name.padEnd(22)} ${String(data.length).padStart(7)} ${String(packed).padStart(9)}`);
    }
    console.log(`${'all files'.padEnd(22)} ${String(raw).padStart(7)} ${String(gzip).padStart(9)}` +
                ` (budget ${sizeBudget} gzip-compressed)`);
    return gzip;
}

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
};

async function timings() {
    const server = await serve(site);
    const url = `http://127.0.0.1:${server.address().port}/index.html`;
    const browser = await Browser.launch();
    const ready = [];
    const compute = [];
    try {
        for (let i = 0; i < loads; i++) {
            const page = await browser.newPage();
            await page.send('Network.enable');
            await page.send('Network.setCacheDisabled', { cacheDisabled: true });
            await page.goto(url);
            await page.waitUntil(`document.documentElement.dataset.engine === 'ready'`);
            ready.push(await page.eval(`performance.getEntriesByName('tallix-ready')[0].startTime`));
            compute.push(await page.eval(`(() => { const t = performance.now();
                document.getElementById('Compute').click();
                return performance.now() - t; })()`));
            await page.close();
        }
    } finally {
        await browser.close();
        server.close();
    }
    const show = (values) => `median ${median(values).toFixed(1)} ms, min ${Math.min(...values).toFixed(1)}, ` +
        `max ${Math.max(...values).toFixed(1)}`;
    console.log(`first Compute possible after the page request (${loads} fresh loads): ${show(ready)}` +
                ` (budget ${timeBudget} ms)`);
    console.log(`one Compute, click to figures written: ${show(compute)}`);
    return median(ready);
}

(async () => {
    const gzip = sizes();
    const ready = await timings();
    const over = [];
    if (gzip >= sizeBudget)
        over.push(`files ${gzip} bytes gzip-compressed`);
    if (ready >= timeBudget)
        over.push(`first Compute after ${ready.toFixed(1)} ms`);
    if (over.length) {
        console.error(`bench: over budget: ${over.join(', ')}`);
        process.exit(1);
    }
})().catch((error) => {
    console.error(`bench: ${error.message}`);
    process.exit(1);
});
