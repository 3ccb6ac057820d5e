// How the page loads and stays: over http and from file:// with a clean console, its first
// screen loading only what it shows, its WebAssembly streamed over http; and as an installed
// app: Chromium's own installability check, every file of the site kept by its worker on the
// first visit, a reload and a new tab with the network off, and a second build served at the
// same address replacing the first whole at the next visit. The site is a copy of build-web/site
// in a folder of the test's own, served by web/serve.js from 127.0.0.1.
//
//   node web/tests/offline.test.js      (after web/build.sh)
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { after, before, describe, test } = require('node:test');
const { Browser } = require('./browser.js');
const { serve } = require('../serve.js');

const root = path.join(__dirname, '..', '..');
const builtSite = path.join(root, 'build-web', 'site');

// The fifth worked example as a case link, and its seven texts, EPR to Needed/Test.
const caseQuery = '?cycle=03/31/2001&service=06/20/1985&rank=09/15/1998&grade=6&cutoff=250.01&ratings=1100000000';
const caseTexts = ['27.00', '0.00', '31.50', '15.50', '74.00', '176.01', '88.01'];
const resultTexts = `['EPRLabel', 'DecLabel', 'TISLabel', 'TIGLabel', 'TotalLabel', 'PNLabel', 'TestLabel']
    .map((id) => document.getElementById(id).textContent)`;
// What the first screen shows: the page, its script, style and engine, and its two pictures.
const firstScreenFiles = ['index.html', 'tallix.css', 'tallix.js', 'tallix-engine.js', 'tallix-engine.wasm', 'icon.svg', 'btnpopup.svg'];

// The files of a site folder as addresses relative to it.
const filesOf = (folder) => fs.readdirSync(folder, { recursive: true })
    .filter((name) => fs.statSync(path.join(folder, name)).isFile())
    .map((name) => name.split(path.sep).join('/'))
    .sort();

let work;
let site;
let server;
let port;
let origin;
let browser;

// The site of the folder served at the one address of the test; a server before is stopped.
async function serveFolder(folder) {
    await stopServer();
    server = await serve(folder, port || 0);
    port = server.address().port;
    origin = `http://127.0.0.1:${port}`;
}

async function stopServer() {
    if (!server)
        return;
    const stopped = new Promise((resolve) => server.close(resolve));
    server.closeAllConnections();
    await stopped;
    server = null;
}

async function newPage({ offline = false, on = browser } = {}) {
    const page = await on.newPage();
    await page.send('Network.enable');
    if (offline)
        await page.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    return page;
}

async function openReady(page, url) {
    await page.goto(url);
    await page.waitUntil(`document.documentElement.dataset.engine === 'ready'`);
}

// The addresses that the worker's caches hold, by cache name.
const cachedScript = `caches.keys().then((names) => Promise.all(names.map((name) =>
    caches.open(name).then((cache) => cache.keys()).then((requests) => [name, requests.map((r) => r.url).sort()]))))`;

before(async () => {
    work = fs.mkdtempSync(path.join(os.tmpdir(), 'tallix-offline-'));
    site = path.join(work, 'first');
    fs.cpSync(builtSite, site, { recursive: true });
    await serveFolder(site);
    browser = await Browser.launch();
});

after(async () => {
    if (browser)
        await browser.close();
    await stopServer();
    if (work)
        fs.rmSync(work, { recursive: true, force: true });
});

describe('loading the page', () => {
    for (const [where, url] of [['over http', () => `${origin}/index.html${caseQuery}`],
                                ['from file://', () => `file://${path.join(site, 'index.html')}${caseQuery}`]]) {
        test(`logs no error, warning or refused request ${where}`, async () => {
            const page = await newPage();
            await page.send('Log.enable');
            const logged = [];
            page.on('Runtime.consoleAPICalled', (event) => logged.push(`console.${event.type}: ${event.args.map((a) => a.value).join(' ')}`));
            page.on('Runtime.exceptionThrown', (event) => logged.push(`exception: ${event.exceptionDetails.exception?.description || event.exceptionDetails.text}`));
            page.on('Log.entryAdded', ({ entry }) => logged.push(`${entry.level} (${entry.source}): ${entry.text}`));
            page.on('Network.loadingFailed', (event) => logged.push(`failed request: ${event.errorText} ${event.blockedReason || ''}`));
            await openReady(page, url());
            assert.deepEqual(await page.eval(resultTexts), caseTexts);
            if (where === 'over http') {
                // What comes once the page is ready: the worker, which keeps the site, and the
                // manifest, read here as the browser reads it; then a load from the worker.
                await page.waitUntil('navigator.serviceWorker.controller !== null');
                assert.deepEqual((await page.send('Page.getAppManifest')).errors, []);
                await openReady(page, url());
                assert.deepEqual(await page.eval(resultTexts), caseTexts);
            }
            await page.close();
            assert.deepEqual(logged, []);
        });
    }

    // Its bytes are a budget of web/bench.js.
    test('over http, the first screen loads only what it shows, the WebAssembly as its own file', async () => {
        const page = await newPage();
        await page.send('Network.setBypassServiceWorker', { bypass: true });
        const types = new Map();
        page.on('Network.responseReceived', (event) => types.set(new URL(event.response.url).pathname.slice(1), event.response.mimeType));
        await openReady(page, `${origin}/index.html`);
        // The page's own record of what it fetched before it was ready.
        const fetched = await page.eval(`(() => {
            const ready = performance.getEntriesByName('tallix-ready')[0].startTime;
            return [location.href, ...performance.getEntriesByType('resource').filter((r) => r.startTime < ready).map((r) => r.name)]
                .map((url) => new URL(url).pathname.slice(1)); })()`);
        await page.close();
        assert.deepEqual([...new Set(fetched)].sort(), [...firstScreenFiles].sort());
        assert.equal(types.get('tallix-engine.wasm'), 'application/wasm');
    });

    test('from file:// there is no worker and no manifest, and the embedded module computes', async () => {
        const page = await newPage();
        await openReady(page, `file://${path.join(site, 'index.html')}${caseQuery}`);
        assert.deepEqual(await page.eval(resultTexts), caseTexts);
        assert.equal(await page.eval(`document.querySelector('link[rel=manifest]') === null && !navigator.serviceWorker?.controller`), true);
        await page.close();
    });
});

describe('installed and offline', () => {
    // A browser of its own, whose first visit is this one.
    let app;
    let page;
    before(async () => {
        app = await Browser.launch();
    });
    after(async () => {
        if (app)
            await app.close();
    });

    test('the first visit is installable and keeps every file of the site', async () => {
        page = await newPage({ on: app });
        await openReady(page, `${origin}/index.html`);
        await page.waitUntil(`navigator.serviceWorker.controller !== null`);
        // Chromium's own check of an installable app.
        const { installabilityErrors } = await page.send('Page.getInstallabilityErrors');
        assert.deepEqual(installabilityErrors, []);
        const manifest = await page.send('Page.getAppManifest');
        assert.deepEqual(manifest.errors, []);
        const data = JSON.parse(manifest.data);
        assert.equal(data.name, 'Tallix Computer');
        assert.equal(data.short_name, 'Tallix');
        assert.equal(new URL(data.start_url, manifest.url).href, `${origin}/`);
        assert.equal(new URL(data.scope, manifest.url).href, `${origin}/`);
        assert.equal(data.display, 'standalone');
        // The window's colours: its title bar and its face.
        const css = fs.readFileSync(path.join(site, 'tallix.css'), 'utf8');
        assert.match(css, new RegExp(`--title:\\s*${data.theme_color};`, 'i'));
        assert.equal(data.background_color.toLowerCase(), '#c0c0c0');
        for (const size of [192, 512]) {
            const icon = data.icons.find((each) => each.sizes === `${size}x${size}` && each.purpose !== 'maskable');
            assert.ok(icon, `an icon of ${size} px`);
            const png = fs.readFileSync(path.join(site, icon.src));
            assert.equal(png.subarray(1, 4).toString(), 'PNG');
            assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [size, size]);
        }
        assert.equal(data.icons.filter((each) => each.purpose === 'maskable').length, 1);
        // Every file of the site in one cache, but for the worker itself and the script that
        // only a page opened as a file loads.
        await page.waitUntil(`caches.keys().then((names) => names.length === 1)`);
        const [[, cached]] = await page.eval(cachedScript);
        const expected = filesOf(site).filter((name) => name !== 'sw.js' && name !== 'tallix-engine-wasm.js');
        assert.ok(expected.includes('help/contents.html'));
        assert.deepEqual(cached, expected.map((name) => `${origin}/${name}`).sort());
        // Nothing is stored but the worker's cache.
        assert.equal(await page.eval('localStorage.length + sessionStorage.length + document.cookie.length'), 0);
        assert.deepEqual(await page.eval('indexedDB.databases()'), []);
    });

    test('with the network off, a reload and a new tab show a working page, a case link and help', async () => {
        await stopServer();
        await page.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
        await openReady(page, `${origin}/index.html${caseQuery}`);
        assert.deepEqual(await page.eval(resultTexts), caseTexts);
        await page.close();
        const tab = await newPage({ offline: true, on: app });
        await openReady(tab, `${origin}/`);
        await tab.eval(`document.getElementById('MSM').value = '2'`);
        await tab.eval(`document.getElementById('Compute').click()`);
        assert.equal(await tab.eval(`document.getElementById('DecLabel').textContent`), '10.00');
        // Help, Contents (Alt+H, Enter) opens its page in a window of its own, from the worker's
        // cache too.
        await tab.press('h', 1);
        await tab.press('Enter');
        const helpWindow = async () => (await app.send('Target.getTargets')).targetInfos
            .find((info) => info.type === 'page' && info.url.endsWith('/help/contents.html'));
        const end = Date.now() + 10000;
        let found;
        while (!(found = await helpWindow()) && Date.now() < end)
            await new Promise((resolve) => setTimeout(resolve, 50));
        assert.ok(found, 'no help window');
        const help = await app.attach(found.targetId);
        await help.waitUntil(`document.readyState === 'complete' && document.title === 'Tallix Computer Help: Contents'`);
        await help.goto(`${origin}/help/fields.html`);
        assert.match(await help.eval('document.body.textContent'), /\S/);
        await help.close();
        await tab.close();
    });

    test('a second build served at the same address replaces the first whole at the next visit', async () => {
        // The second build: another page and script, and a worker that web/offline.js wrote
        // for them, as web/build.sh writes it.
        const second = path.join(work, 'second');
        fs.cpSync(site, second, { recursive: true });
        const index = path.join(second, 'index.html');
        fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<head>', '<head>\n<meta name="tallix-build" content="second">'));
        fs.appendFileSync(path.join(second, 'tallix.js'), 'window.tallixBuild = "second";\n');
        execFileSync(process.execPath, [path.join(root, 'web', 'offline.js'), path.join(root, 'web', 'site', 'sw.js'), second]);
        const secondPage = 'document.querySelector(\'meta[name="tallix-build"]\') !== null';
        const firstBuildWhole = `!(${secondPage}) && window.tallixBuild === undefined`;

        // Half-way through its upload, the second build's worker beside the first build's
        // script: the new worker does not install, and the first build stays whole.
        const half = path.join(work, 'half');
        fs.cpSync(second, half, { recursive: true });
        fs.copyFileSync(path.join(site, 'tallix.js'), path.join(half, 'tallix.js'));
        await serveFolder(half);
        const early = await newPage({ on: app });
        await openReady(early, `${origin}/index.html`);
        assert.equal(await early.eval(firstBuildWhole), true);
        const [[firstName]] = await early.eval(cachedScript);
        await early.eval(`navigator.serviceWorker.getRegistration().then((r) => r.update().catch(() => {}).then(() =>
            new Promise((resolve) => { const settled = () => (r.installing || r.waiting ? setTimeout(settled, 20) : resolve()); settled(); })))`);
        assert.deepEqual(await early.eval('caches.keys()'), [firstName]);
        await early.close();

        // The visit that finds the whole new build still shows the first build, whole.
        await serveFolder(second);
        const visit = await newPage({ on: app });
        await openReady(visit, `${origin}/index.html`);
        assert.equal(await visit.eval(firstBuildWhole), true);
        await visit.waitUntil(`caches.keys().then((names) => names.length === 1 && names[0] !== ${JSON.stringify(firstName)})`, 20000);
        await visit.close();

        // The next visit, with the network off: the second build whole, from its own cache.
        await stopServer();
        const next = await newPage({ offline: true, on: app });
        await openReady(next, `${origin}/index.html${caseQuery}`);
        assert.equal(await next.eval(`${secondPage} && window.tallixBuild === 'second'`), true);
        assert.deepEqual(await next.eval(resultTexts), caseTexts);
        const caches = await next.eval(cachedScript);
        assert.equal(caches.length, 1);
        assert.deepEqual(caches[0][1], filesOf(second).filter((name) => name !== 'sw.js' && name !== 'tallix-engine-wasm.js')
            .map((name) => `${origin}/${name}`).sort());
        await next.close();
    });
});
