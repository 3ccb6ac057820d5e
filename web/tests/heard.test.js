// The page in Debian's headless Chromium, served from 127.0.0.1 by the test itself: what a screen
// reader is given to say (a refused date, the calendar's days, the link to the case, the
// working section read on from its caption), the link's values that cannot be taken answered
// in tallix-points' words, a date text cut to its field, and the working sheet on a phone and
// on paper with a long input.
//
//   node web/tests/heard.test.js     (after web/build.sh; TALLIX_NATIVE_BUILD names the native
//                                     build with tallix-points, default build)
'use strict';
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { after, before, describe, test } = require('node:test');
const { openPage, openSite, papers, printToPdf } = require('./browser.js');

const root = path.join(__dirname, '..', '..');
const site = path.join(root, 'build-web', 'site');
const nativeBuild = process.env.TALLIX_NATIVE_BUILD || path.join(root, 'build');
const nativePoints = path.join(nativeBuild, 'cli', 'tallix-points');

let session;
let origin;
let page;
let scratch;

const open = (query, size) => openPage(page, origin, query, size);

const focused = () => page.eval('document.activeElement && document.activeElement.id');
const errorBox = () => page.eval(`[document.getElementById('ErrorBox').open, document.getElementById('ErrorText').textContent]`);
const resultTexts = () => page.eval(`['EPRLabel', 'DecLabel', 'TISLabel', 'TIGLabel', 'TotalLabel', 'PNLabel', 'TestLabel']
    .map((id) => document.getElementById(id).textContent)`);
// The next sentence of the page's live region, whatever it held before.
const nextAnnouncement = () => page.eval(`new Promise((resolve) => { const look = () => {
    const text = document.getElementById('Announcement').textContent;
    if (text) resolve(text); else requestAnimationFrame(look); }; look(); })`);

// What tallix-points says on standard error of a wrong option, without its program name and
// its closing hint.
function nativeRefusal(args) {
    const run = spawnSync(nativePoints, args, { encoding: 'utf8' });
    assert.equal(run.status, 2, `tallix-points ${args.join(' ')}`);
    return run.stderr.split('\n')[0].replace(/^tallix-points: /, '');
}

before(async () => {
    scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tallix-heard-'));
    session = await openSite(site);
    ({ origin, page } = session);
});

after(async () => {
    if (session)
        await session.close();
    if (scratch)
        fs.rmSync(scratch, { recursive: true, force: true });
});

describe('a link\'s values that cannot be taken', () => {
    // The link's value, the option of tallix-points with the same value, and what else the
    // link gives, which the fields take.
    const cases = [
        { query: 'ratings=55', option: ['--ratings', '55'] },
        { query: 'ratings=6000000000&grade=6', option: ['--ratings', '6000000000'], fields: { PG: '6' } },
        { query: 'ratings=5', option: ['--ratings', '5'] },
        { query: 'delimiter=ab', option: ['--delimiter', 'ab'] },
        { query: 'delimiter=1&cutoff=250', option: ['--delimiter', '1'], fields: { CO: '250', CycleEdit: '05/01/2000' } },
        { query: 'delimiter=%20', option: ['--delimiter', ' '] },
    ];
    for (const { query, option, fields = {} } of cases) {
        test(`?${query} is answered in a box in tallix-points' words; the link's other values are taken`, async () => {
            await open(`?${query}`);
            // tallix-points names its option "--name", the link its parameter "name".
            const words = nativeRefusal(option).replace(/^--/, '');
            assert.deepEqual(await errorBox(), [true, `${words}.`]);
            assert.equal(await focused(), 'ErrorOK');
            for (const [id, text] of Object.entries(fields))
                assert.equal(await page.eval(`document.getElementById('${id}').value`), text, id);
            // Nothing computed: the case the link meant is not the one the fields hold.
            assert.deepEqual(await resultTexts(), ['', '', '', '', '', '', '']);
            await page.press('Enter');
            assert.equal((await errorBox())[0], false);
        });
    }

    test('two refusals are one box, a line each, and a good separator is taken', async () => {
        await open('?delimiter=ab&ratings=5');
        assert.deepEqual(await errorBox(), [true, `${nativeRefusal(['--delimiter', 'ab']).slice(2)}.\n${nativeRefusal(['--ratings', '5']).slice(2)}.`]);
        await page.press('Enter');
        await open('?delimiter=-&ratings=5500000000');
        assert.deepEqual(await errorBox(), [false, '']);
        assert.equal(await page.eval(`document.getElementById('CycleEdit').value`), '05-01-2000');
        assert.equal(await page.eval(`document.querySelectorAll('input[type=radio]:checked').length`), 2);
    });
});

describe('a date text the page writes into a field', () => {
    test('is cut to the field\'s 10 characters, as the window\'s field cuts it', async () => {
        await open('?rank=%205%20/%201%20/%202000%20&cycle=05/01/20000000&service=02/01/1989');
        assert.deepEqual(await page.eval(`['TIG', 'CycleEdit', 'TIS'].map((id) => document.getElementById(id).value)`),
                         [' 5 / 1 / 2', '05/01/2000', '02/01/1989']);
    });
});

describe('what a screen reader is given', () => {
    test('a refused date is explained in the words of the error box, once, as the focus stays', async () => {
        await open();
        await page.click('#CycleEdit', { x: 0.05 });
        await page.type('13/45');
        const heard = nextAnnouncement();
        await page.press('Tab');
        assert.equal(await focused(), 'CycleEdit');
        assert.equal(await heard, "'13/45/2000' is not a valid date.");
        // The next key empties the region: nothing is read again when a box closes.
        await page.press('ArrowRight');
        assert.equal(await page.eval(`document.getElementById('Announcement').textContent`), '');
    });

    test('the link to the case is named by what it is, its address shown', async () => {
        await open('?cutoff=250');
        await page.send('Accessibility.enable');
        const { nodes } = await page.send('Accessibility.getFullAXTree');
        await page.send('Accessibility.disable');
        const links = nodes.filter((n) => n.role?.value === 'link' && !n.ignored).map((n) => n.name?.value);
        const href = await page.eval(`document.querySelector('#Sheet .caselink a').href`);
        assert.ok(links.includes('This case on the page'), JSON.stringify(links));
        assert.ok(!links.includes(href));
        assert.equal(await page.eval(`document.querySelector('#Sheet .caselink a').textContent`), href);
    });

    test('Down on the working section\'s caption goes on to the sheet, whose headings and tables stay', async () => {
        await open('?cutoff=250');
        await page.eval(`document.getElementById('WorkingCaption').focus(), true`);
        await page.press('ArrowDown');
        assert.deepEqual(await page.eval(`[document.activeElement.tagName, document.activeElement.textContent, document.getElementById('Working').open]`),
                         ['H2', 'Tallix Computer: review sheet', true]);
        assert.ok(await page.eval(`document.querySelectorAll('#Sheet h3').length > 3 && document.querySelectorAll('#Sheet table th[scope=col]').length > 3`));
        // Folded, Down is the browser's own.
        await page.eval(`document.getElementById('WorkingCaption').focus(), document.getElementById('Working').open = false, true`);
        await page.press('ArrowDown');
        assert.equal(await focused(), 'WorkingCaption');
    });
});

describe('the working sheet', () => {
    const cases = [
        '?cycle=09/30/2003&service=09/16/1975&rank=01/15/1999&grade=8&msm=4&cm=2&am=1&ratings=5555555555',
        '?cycle=03/31/2001&service=06/20/1985&rank=09/15/1998&grade=6&msm=1&cm=2&am=3&cutoff=299.75&ratings=5545300000',
        `?cutoff=250.${'0'.repeat(196)}`,
    ];
    // Every text of the sheet whose lines break inside a word: two letters or digits on each
    // side of a line end, read from the boxes of its characters.
    const brokenWordsScript = `[...document.querySelectorAll('#Sheet th, #Sheet td, #Sheet h2, #Sheet h3, #Sheet p')].flatMap((cell) => {
        const text = cell.firstChild && cell.firstChild.nodeType === Node.TEXT_NODE ? cell.firstChild : null;
        if (!text) return [];
        const range = document.createRange();
        const top = (i) => { range.setStart(text, i); range.setEnd(text, i + 1); return range.getBoundingClientRect().top; };
        const broken = [];
        for (let i = 1; i < text.length; i++) {
            if (/\\w/.test(text.data[i - 1]) && /\\w/.test(text.data[i]) && top(i) > top(i - 1) + 1 && text.data.length < 40)
                broken.push(text.data);
        }
        return broken; })`;

    for (const width of [320, 360, 375, 414]) {
        test(`fits ${width} CSS pixels without sideways scrolling, breaking only between words`, async () => {
            for (const query of cases) {
                await open(query, { width, height: 740 });
                const view = await page.eval(`[document.documentElement.scrollWidth, document.documentElement.clientWidth]`);
                assert.ok(view[0] <= view[1], `${query}: scroll width ${view[0]} over ${view[1]}`);
                const outside = await page.eval(`[...document.querySelectorAll('#Sheet *')]
                    .filter((e) => { const r = e.getBoundingClientRect(); return r.width > 0 && r.right > document.documentElement.clientWidth; })
                    .map((e) => e.tagName + ' ' + e.textContent.slice(0, 30))`);
                assert.deepEqual(outside, [], query);
                assert.deepEqual(await page.eval(brokenWordsScript), [], query);
            }
        });
    }

    test('with a 200-character cutoff prints on one page, every caption whole on its lines', async () => {
        await open(cases[2]);
        for (const [name, paper] of Object.entries(papers)) {
            const { pages, text } = await printToPdf(page, path.join(scratch, `long-${name}.pdf`), paper);
            assert.equal(pages, 1, `${name}: ${pages} pages`);
            for (const caption of ['Tallix Computer: review sheet', 'Inputs as typed', 'Time in service (TIS)', 'Estimated cutoff', 'Decorations (Dec)'])
                assert.ok(text.includes(caption), `${name}: '${caption}' not printed whole`);
            assert.ok(text.replace(/\s+/g, '').includes(`250.${'0'.repeat(196)}`), `${name}: the cutoff not printed whole`);
        }
    });
});
