// Debian's Chromium, headless, driven through its DevTools protocol over a pipe (no package
// beyond Node). One browser per launch, with a fresh profile that is removed on close.
'use strict';
const { spawn } = require('child_process');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const chromiumPath = process.env.TALLIX_CHROMIUM || '/usr/bin/chromium';
const callTimeout = 60000;

class Browser {
    static async launch({ lang = 'en-US' } = {}) {
        const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tallix-chromium-'));
        const args = [
            '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
            '--disable-background-networking', '--disable-component-update', '--disable-sync',
            `--user-data-dir=${profile}`, '--remote-debugging-pipe', `--lang=${lang}`,
            'about:blank',
        ];
        if (process.getuid?.() === 0)
            args.push('--no-sandbox');
        const child = spawn(chromiumPath, args, {
            stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'],
            env: { ...process.env, LANGUAGE: lang.replace('-', '_'), LANG: `${lang.replace('-', '_')}.UTF-8` },
        });
        const browser = new Browser(child, profile);
        await browser.send('Target.setDiscoverTargets', { discover: false });
        return browser;
    }

    constructor(child, profile) {
        this.child = child;
        this.profile = profile;
        this.nextId = 1;
        this.pending = new Map();
        this.listeners = new Set();
        this.stderr = '';
        this.closed = false;
        let buffer = Buffer.alloc(0);
        child.stdio[4].on('data', (chunk) => {
            buffer = Buffer.concat([buffer, chunk]);
            for (let end; (end = buffer.indexOf(0)) >= 0;) {
                const message = JSON.parse(buffer.subarray(0, end).toString('utf8'));
                buffer = buffer.subarray(end + 1);
                this.dispatch(message);
            }
        });
        child.stderr.on('data', (chunk) => {
            this.stderr = (this.stderr + chunk.toString()).slice(-4000);
        });
        child.on('exit', () => {
            this.closed = true;
            for (const { reject } of this.pending.values())
                reject(new Error(`chromium ended:\n${this.stderr}`));
            this.pending.clear();
        });
        child.on('error', (error) => {
            this.closed = true;
            for (const { reject } of this.pending.values())
                reject(error);
            this.pending.clear();
        });
    }

    dispatch(message) {
        if (message.id !== undefined) {
            const call = this.pending.get(message.id);
            if (!call)
                return;
            this.pending.delete(message.id);
            if (message.error)
                call.reject(new Error(`${call.method}: ${message.error.message}`));
            else
                call.resolve(message.result);
            return;
        }
        for (const listener of this.listeners)
            listener(message);
    }

    send(method, params = {}, sessionId = undefined) {
        if (this.closed)
            return Promise.reject(new Error('chromium is not running'));
        const id = this.nextId++;
        const message = { id, method, params };
        if (sessionId)
            message.sessionId = sessionId;
        // A browser that stops answering fails the call instead of hanging the test run.
        return new Promise((resolve, reject) => {
            const timer = setTimeout(() => {
                this.pending.delete(id);
                reject(new Error(`no answer to ${method} within ${callTimeout / 1000} s`));
            }, callTimeout);
            const settle = (settler) => (value) => {
                clearTimeout(timer);
                settler(value);
            };
            this.pending.set(id, { resolve: settle(resolve), reject: settle(reject), method });
            this.child.stdio[3].write(JSON.stringify(message) + '\0');
        });
    }

    async newPage() {
        const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
        return this.attach(targetId);
    }

    // A page that the browser opened itself (a window opened by a link, for instance).
    async attach(targetId) {
        const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
        const page = new Page(this, sessionId, targetId);
        await page.send('Page.enable');
        await page.send('Runtime.enable');
        return page;
    }

    // Resolves with the first event that passes the test, of one page's session or, with no
    // session, of the browser itself.
    waitFor(method, test = () => true, timeout = 10000, sessionId = undefined) {
        return new Promise((resolve, reject) => {
            const listener = (message) => {
                if (message.sessionId === sessionId && message.method === method && test(message.params)) {
                    clearTimeout(timer);
                    this.listeners.delete(listener);
                    resolve(message.params);
                }
            };
            const timer = setTimeout(() => {
                this.listeners.delete(listener);
                reject(new Error(`no ${method} within ${timeout} ms`));
            }, timeout);
            this.listeners.add(listener);
        });
    }

    async close() {
        if (!this.closed) {
            const ended = new Promise((resolve) => this.child.once('exit', resolve));
            this.send('Browser.close').catch(() => {});
            const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
            await ended;
            clearTimeout(timer);
        }
        fs.rmSync(this.profile, { recursive: true, force: true });
    }
}

// Windows virtual-key codes and key-position names of the keys that the tests press; letters
// and digits are computed.
const keys = {
    Backspace: [8, 'Backspace'], Tab: [9, 'Tab'], Enter: [13, 'Enter'], Escape: [27, 'Escape'],
    ' ': [32, 'Space'], PageUp: [33, 'PageUp'], PageDown: [34, 'PageDown'], End: [35, 'End'],
    Home: [36, 'Home'], ArrowLeft: [37, 'ArrowLeft'], ArrowUp: [38, 'ArrowUp'], Insert: [45, 'Insert'],
    ArrowRight: [39, 'ArrowRight'], ArrowDown: [40, 'ArrowDown'], Delete: [46, 'Delete'],
    '-': [189, 'Minus'], '.': [190, 'Period'], '/': [191, 'Slash'], ',': [188, 'Comma'],
};

function keyOf(key) {
    if (keys[key])
        return keys[key];
    if (/^[0-9]$/.test(key))
        return [key.charCodeAt(0), `Digit${key}`];
    if (/^[a-z]$/i.test(key))
        return [key.toUpperCase().charCodeAt(0), `Key${key.toUpperCase()}`];
    return [0, ''];
}

class Page {
    constructor(browser, sessionId, targetId) {
        this.browser = browser;
        this.sessionId = sessionId;
        this.targetId = targetId;
    }

    send(method, params = {}) {
        return this.browser.send(method, params, this.sessionId);
    }

    // Resolves with the first event of this page that passes the test.
    waitFor(method, test = () => true, timeout = 10000) {
        return this.browser.waitFor(method, test, timeout, this.sessionId);
    }

    on(method, handler) {
        const listener = (message) => {
            if (message.sessionId === this.sessionId && message.method === method)
                handler(message.params);
        };
        this.browser.listeners.add(listener);
        return () => this.browser.listeners.delete(listener);
    }

    async goto(url) {
        const loaded = this.waitFor('Page.loadEventFired');
        const { errorText } = await this.send('Page.navigate', { url });
        if (errorText)
            throw new Error(`${url}: ${errorText}`);
        await loaded;
    }

    // The value of an expression in the page (awaited when it is a promise).
    async eval(expression) {
        const { result, exceptionDetails } = await this.send('Runtime.evaluate', {
            expression, returnByValue: true, awaitPromise: true,
        });
        if (exceptionDetails)
            throw new Error(`${expression}: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
        return result.value;
    }

    async waitUntil(expression, timeout = 10000) {
        const end = Date.now() + timeout;
        while (!(await this.eval(expression))) {
            if (Date.now() > end)
                throw new Error(`not true within ${timeout} ms: ${expression}`);
            await new Promise((resolve) => setTimeout(resolve, 20));
        }
    }

    // One key pressed and released, as the keyboard sends it; a printable key types its
    // character. Modifiers: 1 Alt, 2 Ctrl, 4 Meta, 8 Shift.
    async press(key, modifiers = 0) {
        const printable = key.length === 1;
        const [virtualKey, code] = keyOf(key);
        const base = { key, code, modifiers, windowsVirtualKeyCode: virtualKey, nativeVirtualKeyCode: virtualKey };
        const text = printable && !(modifiers & 3) ? key : key === 'Enter' ? '\r' : undefined;
        await this.send('Input.dispatchKeyEvent', { type: text ? 'keyDown' : 'rawKeyDown', ...base, ...(text ? { text, unmodifiedText: text } : {}) });
        await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...base });
    }

    async type(text) {
        for (const c of text)
            await this.press(c);
    }

    // A point in an element: its middle, or a fraction of its width and height.
    async pointIn(selector, { x = 0.5, y = 0.5 } = {}) {
        const box = await this.eval(`(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
            return { left: r.left, top: r.top, width: r.width, height: r.height }; })()`);
        return { x: box.left + box.width * x, y: box.top + box.height * y };
    }

    // A click of the left button at a point of an element.
    async click(selector, offset = {}) {
        await this.drag([selector], offset);
    }

    // The left button pressed in the first element, moved through the others with the button
    // held, and released in the last.
    async drag(selectors, offset = {}) {
        const points = [];
        for (const selector of selectors)
            points.push(await this.pointIn(selector, offset));
        const first = points[0];
        const last = points[points.length - 1];
        await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', ...first });
        await this.send('Input.dispatchMouseEvent', { type: 'mousePressed', button: 'left', buttons: 1, clickCount: 1, ...first });
        for (const point of points.slice(1))
            await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', button: 'left', buttons: 1, ...point });
        await this.send('Input.dispatchMouseEvent', { type: 'mouseReleased', button: 'left', buttons: 0, clickCount: 1, ...last });
    }

    async screenshot(file) {
        const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
        fs.writeFileSync(file, Buffer.from(data, 'base64'));
    }

    async close() {
        await this.browser.send('Target.closeTarget', { targetId: this.targetId });
    }
}

// The built site served from 127.0.0.1 and a browser with one page, for a test file's before():
// { server, origin, browser, page, close }. Fails at once where web/build.sh has not run.
async function openSite(site, { lang = 'en-US' } = {}) {
    if (!fs.existsSync(path.join(site, 'index.html')))
        throw new Error(`${site} is missing: run web/build.sh`);
    // Required here: serve.js is the page's own server, not the browser's.
    const { serve } = require('../serve.js');
    const server = await serve(site);
    const origin = `http://127.0.0.1:${server.address().port}`;
    let browser;
    try {
        browser = await Browser.launch({ lang });
        const page = await browser.newPage();
        const close = async () => {
            await browser.close();
            server.close();
        };
        return { server, origin, browser, page, close };
    } catch (error) {
        if (browser)
            await browser.close();
        server.close();
        throw error;
    }
}

// The site's page opened in PAGE at the query and size given, once its engine is ready.
async function openPage(page, origin, query = '', { width = 1024, height = 768 } = {}) {
    await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
    await page.goto(`${origin}/index.html${query}`);
    await page.waitUntil(`document.documentElement.dataset.engine === 'ready'`);
}

// The page printed through the browser, on paper of the size given in inches ([width, height])
// at the browser's default margins, into a PDF file: its page count, its text laid out as
// printed, and its text in reading order (a line that wraps within a column reads whole only
// so), as pdfinfo and pdftotext read it.
const papers = { A4: [8.27, 11.69], Letter: [8.5, 11] };
async function printToPdf(page, file, paper) {
    const { data } = await page.send('Page.printToPDF', { paperWidth: paper[0], paperHeight: paper[1], printBackground: true });
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
    const info = execFileSync('pdfinfo', [file], { encoding: 'utf8' });
    const pages = Number(info.match(/^Pages:\s+(\d+)$/m)[1]);
    const text = execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
    const read = execFileSync('pdftotext', [file, '-'], { encoding: 'utf8' });
    return { pages, text, read };
}

module.exports = { Browser, openPage, openSite, papers, printToPdf };
