// The page in Debian's Firefox ESR on a private X server, the keys pressed through the X server as
// a user's are (xdotool), and the page and Firefox's own menus read over Firefox's remote protocol
// (Marionette, a plain TCP socket: no package beyond Node). Shift+F10 on a link of the About
// box opens the link's own Copy menu and not Firefox's context menu, and Enter on Copy copies
// the caption. Skipped, and says why, where Firefox ESR, Xvfb or xdotool is missing.
//
//   node web/tests/firefox.test.js   (after web/build.sh)
'use strict';
const assert = require('node:assert/strict');
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { after, before, describe, test } = require('node:test');

const root = path.join(__dirname, '..', '..');
const site = path.join(root, 'build-web', 'site');
const firefoxPath = process.env.TALLIX_FIREFOX || '/usr/bin/firefox-esr';
const tools = [firefoxPath, '/usr/bin/Xvfb', '/usr/bin/xdotool'];
const missing = tools.filter((tool) => !fs.existsSync(tool));
const skip = missing.length ? `${missing.join(', ')} missing (scripts/setup.sh installs them)` : false;

const until = async (what, condition, timeout = 30000) => {
    const end = Date.now() + timeout;
    for (;;) {
        const value = await condition();
        if (value)
            return value;
        if (Date.now() > end)
            throw new Error(`not within ${timeout} ms: ${what}`);
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
};

// Marionette's framing: "LENGTH:JSON"; a command [0, id, name, parameters], its answer
// [1, id, error, result].
class Marionette {
    static async connect(port) {
        const socket = net.connect(port, '127.0.0.1');
        await new Promise((resolve, reject) => {
            socket.once('connect', resolve);
            socket.once('error', reject);
        });
        const client = new Marionette(socket);
        await client.next(); // the greeting
        return client;
    }

    constructor(socket) {
        this.socket = socket;
        this.buffer = Buffer.alloc(0);
        this.waiting = [];
        this.messages = [];
        this.id = 0;
        socket.on('data', (chunk) => {
            this.buffer = Buffer.concat([this.buffer, chunk]);
            for (;;) {
                const colon = this.buffer.indexOf(58);
                if (colon < 0)
                    break;
                const length = Number(this.buffer.subarray(0, colon).toString());
                if (this.buffer.length < colon + 1 + length)
                    break;
                const message = JSON.parse(this.buffer.subarray(colon + 1, colon + 1 + length).toString('utf8'));
                this.buffer = this.buffer.subarray(colon + 1 + length);
                if (this.waiting.length)
                    this.waiting.shift()(message);
                else
                    this.messages.push(message);
            }
        });
    }

    next() {
        if (this.messages.length)
            return Promise.resolve(this.messages.shift());
        return new Promise((resolve) => this.waiting.push(resolve));
    }

    async send(name, parameters = {}) {
        const text = JSON.stringify([0, ++this.id, name, parameters]);
        this.socket.write(`${Buffer.byteLength(text)}:${text}`);
        const [, , error, result] = await this.next();
        if (error)
            throw new Error(`${name}: ${error.error}: ${error.message}`);
        return result;
    }

    // The value of a script's return in the current context (the page, or Firefox's own
    // windows).
    async run(script) {
        return (await this.send('WebDriver:ExecuteScript', { script, args: [] })).value;
    }
}

let work;
let server;
let xvfb;
let firefox;
let marionette;
let env;

const xdotool = (...args) => execFileSync('/usr/bin/xdotool', args, { env, encoding: 'utf8' });
const inPage = async (script) => {
    await marionette.send('Marionette:SetContext', { value: 'content' });
    return marionette.run(script);
};
const inFirefox = async (script) => {
    await marionette.send('Marionette:SetContext', { value: 'chrome' });
    return marionette.run(script);
};
// Firefox's own context menu of the page: "closed" unless it is showing or open.
const firefoxMenuState = () => inFirefox(`return document.getElementById('contentAreaContextMenu').state;`);

before(async () => {
    if (skip)
        return;
    work = fs.mkdtempSync(path.join(os.tmpdir(), 'tallix-firefox-'));
    const { serve } = require('../serve.js');
    server = await serve(site);
    // A private X server: its display number comes on a pipe.
    const display = await new Promise((resolve, reject) => {
        xvfb = spawn('/usr/bin/Xvfb', ['-displayfd', '3', '-screen', '0', '1280x900x24', '-nolisten', 'tcp'],
                     { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
        xvfb.stdio[3].once('data', (chunk) => resolve(`:${chunk.toString().trim()}`));
        xvfb.once('error', reject);
    });
    const profile = path.join(work, 'profile');
    fs.mkdirSync(profile);
    // Port 0: Firefox picks one and writes it into the profile. No network beyond the page.
    fs.writeFileSync(path.join(profile, 'user.js'), [
        'user_pref("marionette.port", 0);',
        'user_pref("browser.shell.checkDefaultBrowser", false);',
        'user_pref("browser.startup.homepage_override.mstone", "ignore");',
        'user_pref("datareporting.policy.dataSubmissionEnabled", false);',
        'user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);',
        'user_pref("app.update.disabledForTesting", true);',
        'user_pref("browser.aboutwelcome.enabled", false);',
        'user_pref("network.captive-portal-service.enabled", false);',
        'user_pref("network.connectivity-service.enabled", false);',
        'user_pref("extensions.update.enabled", false);',
        'user_pref("browser.safebrowsing.update.enabled", false);',
        'user_pref("dom.events.testing.asyncClipboard", true);',
    ].join('\n'));
    env = { ...process.env, DISPLAY: display, HOME: work, MOZ_CRASHREPORTER_DISABLE: '1' };
    delete env.WAYLAND_DISPLAY;
    firefox = spawn(firefoxPath, ['--marionette', '--remote-allow-system-access', '--no-remote', '--profile', profile,
                                  '--width', '1200', '--height', '850', 'about:blank'],
                    { env, stdio: 'ignore' });
    const portFile = path.join(profile, 'MarionetteActivePort');
    const port = await until('Firefox opens its remote port', () => fs.existsSync(portFile) && Number(fs.readFileSync(portFile, 'utf8')), 90000);
    marionette = await Marionette.connect(port);
    await marionette.send('WebDriver:NewSession', { capabilities: { alwaysMatch: { acceptInsecureCerts: false } } });
});

after(async () => {
    for (const process_ of [firefox, xvfb]) {
        if (process_ && process_.exitCode === null) {
            const ended = new Promise((resolve) => process_.once('exit', resolve));
            process_.kill('SIGTERM');
            const timer = setTimeout(() => process_.kill('SIGKILL'), 5000);
            await ended;
            clearTimeout(timer);
        }
    }
    marionette?.socket.destroy();
    server?.close();
    if (work)
        fs.rmSync(work, { recursive: true, force: true });
});

describe('Firefox ESR', { skip }, () => {
    test('Shift+F10 on a link of the About box opens only its Copy menu, and Enter copies the caption', async () => {
        const origin = `http://127.0.0.1:${server.address().port}`;
        await marionette.send('WebDriver:Navigate', { url: `${origin}/index.html` });
        await until('the engine is ready', () => inPage(`return document.documentElement.dataset.engine === 'ready';`));
        // The keys go to Firefox's window.
        const window = xdotool('search', '--sync', '--onlyvisible', '--class', 'firefox').trim().split('\n')[0];
        xdotool('windowfocus', '--sync', window);
        await until('the page has the keyboard', () => inPage(`return document.hasFocus();`));
        xdotool('key', 'alt+h');
        await until('the Help menu opens', () => inPage(`return document.activeElement.id === 'Contents1';`));
        xdotool('key', 'Up', 'Return');
        await until('the About box opens', () => inPage(`return document.getElementById('frmAbout').open && document.activeElement.id === 'cmdOK';`));
        xdotool('key', 'Tab');
        await until('Tab reaches the first link', () => inPage(`return document.activeElement.id === 'UrlLabel1';`));
        xdotool('key', 'shift+F10');
        await until('the link\'s menu opens on Copy', () => inPage(`return !document.getElementById('UrlMenu').hidden && document.activeElement.id === 'CopyItem';`));
        // Firefox would open its own menu after the page's; give it the time to show.
        await new Promise((resolve) => setTimeout(resolve, 500));
        assert.equal(await firefoxMenuState(), 'closed', 'Firefox\'s own context menu opened');
        xdotool('key', 'Return');
        await until('Copy closes the menu, the focus back on the link', () => inPage(`return document.getElementById('UrlMenu').hidden && document.activeElement.id === 'UrlLabel1';`));
        assert.equal(await firefoxMenuState(), 'closed');
        // What Copy put on the clipboard, pasted into the pay grade by the keyboard.
        xdotool('key', 'shift+Tab', 'Return');
        await until('OK closes the box', () => inPage(`return !document.getElementById('frmAbout').open;`));
        await inPage(`const grade = document.getElementById('PG'); grade.focus(); grade.select();`);
        xdotool('key', 'ctrl+v');
        assert.equal(await until('the paste arrives', () => inPage(`const v = document.getElementById('PG').value; return v !== '5' && v;`)), 'Home Page');
    });
});
