// The page's budgets: what its first screen loads over http at most 60,000 bytes
// gzip-compressed, and the first Compute possible within 200 ms of the page request from a
// local server. The second is the page's own mark "tallix-ready" (engine compiled, fields
// filled, Compute wired), counted from the navigation's start, over fresh loads with the
// browser's cache and the site's service worker bypassed; the first screen is every file the
// page requested by then. It also times one Compute, which must come back before the figures
// can show. Every file of the site is listed with its bytes and gzip bytes.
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
const firstScreenBudget = 60000;
const timeBudget = 200;

// Each file's bytes and gzip -9 bytes, by its address relative to the site.
function sizes() {
    const table = new Map();
    const files = fs.readdirSync(site, { recursive: true }).filter((name) => fs.statSync(path.join(site, name)).isFile());
    for (const name of files.sort()) {
        const data = fs.readFileSync(path.join(site, name));
        table.set(name.split(path.sep).join('/'), { bytes: data.length, gzip: zlib.gzipSync(data, { level: 9 }).length });
    }
    return table;
}

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
};

// The ready times, one Compute's times and the files that the first load requested before it
// was ready.
async function timings() {
    const server = await serve(site);
    const origin = `http://127.0.0.1:${server.address().port}`;
    const browser = await Browser.launch();
    const ready = [];
    const compute = [];
    let firstScreen = null;
    try {
        for (let i = 0; i < loads; i++) {
            const page = await browser.newPage();
            await page.send('Network.enable');
            await page.send('Network.setCacheDisabled', { cacheDisabled: true });
            await page.send('Network.setBypassServiceWorker', { bypass: true });
            await page.goto(`${origin}/index.html`);
            await page.waitUntil(`document.documentElement.dataset.engine === 'ready'`);
            const time = await page.eval(`performance.getEntriesByName('tallix-ready')[0].startTime`);
            ready.push(time);
            // The page's own record of what it fetched before it was ready.
            firstScreen ??= await page.eval(`[location.href, ...performance.getEntriesByType('resource')
                .filter((r) => r.startTime < ${time}).map((r) => r.name)].map((url) => new URL(url).pathname.slice(1))`)
                .then((names) => [...new Set(names)]);
            compute.push(await page.eval(`(() => { const t = performance.now();
                document.getElementById('Compute').click();
                return performance.now() - t; })()`));
            await page.close();
        }
    } finally {
        await browser.close();
        server.close();
    }
    return { ready, compute, firstScreen };
}

(async () => {
    const table = sizes();
    const { ready, compute, firstScreen } = await timings();
    let raw = 0;
    let gzip = 0;
    let screen = 0;
    console.log('file                        bytes   gzip -9  first screen');
    for (const [name, size] of table) {
        const first = firstScreen.includes(name);
        raw += size.bytes;
        gzip += size.gzip;
        if (first)
            screen += size.gzip;
        console.log(`${name.padEnd(25)} ${String(size.bytes).padStart(7)} ${String(size.gzip).padStart(9)}  ${first ? 'yes' : ''}`);
    }
    for (const name of firstScreen.filter((each) => !table.has(each)))
        console.log(`${name}: requested by the first screen, not a file of the site`);
    console.log(`${'all files'.padEnd(25)} ${String(raw).padStart(7)} ${String(gzip).padStart(9)}`);
    console.log(`first screen: ${firstScreen.length} files, ${screen} bytes gzip-compressed (budget ${firstScreenBudget})`);
    const show = (values) => `median ${median(values).toFixed(1)} ms, min ${Math.min(...values).toFixed(1)}, ` +
        `max ${Math.max(...values).toFixed(1)}`;
    console.log(`first Compute possible after the page request (${loads} fresh loads): ${show(ready)}` +
                ` (budget ${timeBudget} ms)`);
    console.log(`one Compute, click to figures written: ${show(compute)}`);
    const over = [];
    if (screen > firstScreenBudget)
        over.push(`first screen ${screen} bytes gzip-compressed`);
    if (median(ready) >= timeBudget)
        over.push(`first Compute after ${median(ready).toFixed(1)} ms`);
    if (over.length) {
        console.error(`bench: over budget: ${over.join(', ')}`);
        process.exit(1);
    }
})().catch((error) => {
    console.error(`bench: ${error.message}`);
    process.exit(1);
});
