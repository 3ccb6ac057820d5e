// The page's working in Debian's headless Chromium, served from 127.0.0.1 by the test itself:
// the section under the results for the worked examples, against the sheet of the native
// tallix-points --explain; Controls, Review Sheet…; the link to the case on the sheet; and the
// printed page, one page of A4 and of US Letter that holds the sheet, read back with pdftotext.
//
//   node web/tests/explain.test.js   (after web/build.sh; TALLIX_NATIVE_BUILD names the native
//                                     build with tallix-points, default build-web/native)
'use strict';
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { after, before, describe, test } = require('node:test');
const { openPage, openSite, papers, printToPdf } = require('./browser.js');

const root = path.join(__dirname, '..', '..');
const site = path.join(root, 'build-web', 'site');
const nativeBuild = process.env.TALLIX_NATIVE_BUILD || path.join(root, 'build-web', 'native');
const nativePoints = path.join(nativeBuild, 'cli', 'tallix-points');

// The worked examples of the rules: the texts typed, the ratings of rows A to J (0 for none),
// the whole months of service and in grade after the part months and the caps, and the seven
// texts, EPR to Needed/Test.
const examples = [
    {
        fields: ['05/01/2000', '02/01/1989', '12/01/1996', '5', '', '', '', ''],
        ratings: '0000000000', months: [136, 41],
        texts: ['0.00', '0.00', '22.67', '20.50', '43.17', '-43.17', '-21.58'],
    },
    {
        fields: ['03/31/2001', '06/20/1985', '09/15/1998', '6', '1', '2', '3', '299.75'],
        ratings: '5545300000', months: [189, 31],
        texts: ['121.50', '14.00', '31.50', '15.50', '182.50', '117.25', '58.63'],
    },
    {
        fields: ['09/30/2003', '09/16/1975', '01/15/1999', '8', '4', '2', '1', ''],
        ratings: '5555555555', months: [300, 57],
        texts: ['135.00', '25.00', '25.00', '28.50', '213.50', '-213.50', '-106.75'],
    },
    {
        fields: ['05/01/2000', '05/01/2000', '05/01/2000', '5', '', '', '', ''],
        ratings: '0000050400', months: [1, 0],
        texts: ['124.88', '0.00', '0.17', '0.00', '125.04', '-125.04', '-62.52'],
    },
    {
        fields: ['03/31/2001', '06/20/1985', '09/15/1998', '6', '', '', '', '250.01'],
        ratings: '1100000000', months: [189, 31],
        texts: ['27.00', '0.00', '31.50', '15.50', '74.00', '176.01', '88.01'],
    },
];
const options = ['cycle', 'service', 'rank', 'grade', 'msm', 'cm', 'am', 'cutoff'];
const resultIds = ['EPRLabel', 'DecLabel', 'TISLabel', 'TIGLabel', 'TotalLabel', 'PNLabel', 'TestLabel'];

const query = (example) =>
    `?${options.map((name, i) => `${name}=${encodeURIComponent(example.fields[i])}`).join('&')}&ratings=${example.ratings}`;

let session;
let origin;
let browser;
let page;
let scratch;

const open = (query, size) => openPage(page, origin, query, size);

const focused = () => page.eval('document.activeElement && document.activeElement.id');
const resultTexts = () => page.eval(`${JSON.stringify(resultIds)}.map((id) => document.getElementById(id).textContent)`);
const sectionState = () => page.eval(`(() => { const w = document.getElementById('Working');
    return { hidden: w.hidden, open: w.open, caption: w.querySelector('summary').textContent,
             dimmed: document.getElementById('ReviewSheet1').getAttribute('aria-disabled') }; })()`);
// The sheet as shown, in the lines of tallix-points --explain: the title, each heading and the
// note alone, each table row as "  Caption: figure, figure"; the link to the case left out.
const sheetLinesScript = `[...document.getElementById('Sheet').querySelectorAll('h2, h3, p.note, tr')]
    .map((e) => !e.matches('tr') ? e.textContent
        : '  ' + e.cells[0].textContent + ':' + [...e.cells].slice(1).map((c) => (c.textContent ? ' ' : '') + c.textContent).join(','))`;
const sheetLines = () => page.eval(sheetLinesScript);
// The lines of a sheet whose fields have changed since its Compute: the engine's note under the
// title and the date.
const withStaleNote = (lines, fields) => [...lines.slice(0, 2),
    `This is the sheet of the last computation. Changed since, and not yet computed: ${fields}.`, ...lines.slice(2)];

function nativeSheet(example) {
    const args = options.flatMap((name, i) => [`--${name}`, example.fields[i]]);
    return execFileSync(nativePoints, [...args, '--ratings', example.ratings, '--explain'], { encoding: 'utf8' });
}

// Today as the window writes dates, by the browser's clock and not the engine's.
const todayScript = `(() => { const d = new Date(); const two = (n) => String(n).padStart(2, '0');
    return two(d.getMonth() + 1) + '/' + two(d.getDate()) + '/' + d.getFullYear(); })()`;
const sheetLink = () => page.eval(`document.querySelector('#Sheet .caselink a').href`);

// The page printed on paper of the size given, as a PDF file in the scratch folder.
const printed = (name, paper) => printToPdf(page, path.join(scratch, `${name}.pdf`), paper);

before(async () => {
    scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tallix-explain-'));
    session = await openSite(site);
    ({ origin, browser, page } = session);
});

after(async () => {
    if (session)
        await session.close();
    if (scratch)
        fs.rmSync(scratch, { recursive: true, force: true });
});

describe('Controls, Review Sheet…', () => {
    const menuState = () => page.eval(`({ focused: document.activeElement.id,
        open: [...document.querySelectorAll('[role=menu]')].filter((m) => !m.hidden).map((m) => m.id) })`);

    test('stands last in Controls after a separator, dimmed until a Compute succeeds and after one fails', async () => {
        await open();
        assert.deepEqual(await page.eval(`[...document.getElementById('ControlsMenu').children].map((e) =>
            [e.getAttribute('role'), e.textContent])`),
                         [['menuitem', 'Compute'], ['separator', ''], ['menuitem', 'Review Sheet…']]);
        assert.deepEqual(await sectionState(), { hidden: true, open: true, caption: '', dimmed: 'true' });
        // Dimmed, it is drawn grey, Enter on it does nothing and its menu stays open.
        await page.eval('window.printed = 0; window.print = () => { window.printed += 1; }; true');
        await page.press('c', 1);
        await page.press('ArrowUp');
        assert.deepEqual(await menuState(), { focused: 'ReviewSheet1', open: ['ControlsMenu'] });
        assert.equal(await page.eval(`getComputedStyle(document.getElementById('ReviewSheet1')).color`), 'rgb(128, 128, 128)');
        await page.press('Enter');
        await page.click('#ReviewSheet1');
        assert.deepEqual(await menuState(), { focused: 'ReviewSheet1', open: ['ControlsMenu'] });
        assert.equal(await page.eval('window.printed'), 0);
        await page.press('Escape');
        await page.press('Escape');
        // The pointer away, so that the menu opened again does not open under it.
        await page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', ...(await page.pointIn('#GroupBox2')) });
        // Its underlined letter, as the window's "&Review Sheet…": dimmed, it does nothing.
        assert.equal(await page.eval(`document.querySelector('#ReviewSheet1 u').textContent`), 'R');
        await page.press('c', 1);
        await page.press('r');
        assert.deepEqual(await menuState(), { focused: 'Compute1', open: ['ControlsMenu'] });
        await page.press('Escape');
        await page.press('Escape');
        // Computed, it prints: by its letter, by Enter and by a click, the focus back where it was.
        await page.click('#Compute');
        assert.equal((await sectionState()).dimmed, 'false');
        await page.press('c', 1);
        await page.press('r');
        assert.deepEqual(await menuState(), { focused: 'Compute', open: [] });
        await page.press('c', 1);
        await page.press('ArrowUp');
        await page.press('Enter');
        assert.deepEqual(await menuState(), { focused: 'Compute', open: [] });
        await page.click('#Controls1');
        await page.click('#ReviewSheet1');
        assert.equal(await page.eval('window.printed'), 3);
        // A Compute that fails dims it again; the working of the figures shown stays, and says
        // under its title which field has changed since.
        const before = await sheetLines();
        await page.click('#PG');
        await page.press('End');
        await page.type('x');
        await page.click('#Compute');
        await page.press('Enter');
        assert.equal((await sectionState()).dimmed, 'true');
        assert.equal((await sectionState()).hidden, false);
        assert.deepEqual(await sheetLines(), withStaleNote(before, 'Current Pay Grade'));
    });
});

describe('the section under the results', () => {
    for (const [i, example] of examples.entries()) {
        test(`example ${i + 1} shows the sheet of tallix-points --explain, computed today`, async () => {
            const today = await page.eval(todayScript);
            await open(query(example));
            assert.deepEqual(await resultTexts(), example.texts);
            assert.deepEqual(await sectionState(),
                             { hidden: false, open: true, caption: 'How these figures came about', dimmed: 'false' });
            const lines = await sheetLines();
            // The date of the computation, under the title; tallix-points writes none.
            assert.equal(lines[1].replace(/\d\d\/\d\d\/\d{4}$/, ''), '  Computed on: ');
            assert.ok([today, await page.eval(todayScript)].includes(lines[1].slice(-10)), lines[1]);
            assert.equal([lines[0], ...lines.slice(2)].join('\n') + '\n', nativeSheet(example));
            // The figures of the rules: the months counted of service and in grade, and the
            // seven texts of the results, in the sheet's tables.
            const figure = (heading, caption) => page.eval(`(() => {
                const part = [...document.querySelectorAll('#Sheet section')].find((s) => s.querySelector('h3').textContent.startsWith(${JSON.stringify(heading)}));
                const row = [...part.querySelectorAll('tr')].find((r) => r.cells[0].textContent === ${JSON.stringify(caption)});
                return row.cells[row.cells.length - 1].textContent; })()`);
            assert.deepEqual([await figure('Time in service', 'Months counted'), await figure('Time in grade', 'Months counted')],
                             example.months.map(String));
            const totals = ['EPR', 'Dec', 'TIS', 'TIG', 'Your Total', 'Points Needed, the cutoff less the total',
                            'Needed/Test, half the points needed'];
            const shown = [];
            for (const caption of totals)
                shown.push(await figure('Total', caption));
            assert.deepEqual(shown, example.texts);
            // Each score's figure stands in the rightmost column, right-aligned.
            assert.equal(await page.eval(`[...document.querySelectorAll('#Sheet td')].every((td) =>
                getComputedStyle(td).textAlign === 'right')`), true);
        });
    }

    test('is named by its caption for assistive technology, its tables with their headers, and not announced', async () => {
        await open(query(examples[4]));
        await page.send('Accessibility.enable');
        const { nodes } = await page.send('Accessibility.getFullAXTree');
        await page.send('Accessibility.disable');
        const names = (role) => nodes.filter((n) => n.role?.value === role && !n.ignored).map((n) => n.name?.value ?? '');
        assert.ok(names('DisclosureTriangle').includes('How these figures came about'), JSON.stringify(names('DisclosureTriangle')));
        assert.ok(names('columnheader').includes('Rating'));
        assert.ok(names('rowheader').includes('Your Total'));
        // Not a live region: the results alone are announced.
        assert.equal(await page.eval(`document.getElementById('Working').closest('[aria-live]')`), null);
    });

    test('folds by its caption, with the keyboard too, and stays folded for the next Compute', async () => {
        await open(query(examples[1]));
        assert.equal((await sectionState()).open, true);
        await page.click('#WorkingCaption');
        assert.equal((await sectionState()).open, false);
        await page.click('#Compute');
        assert.equal((await sectionState()).open, false);
        await page.eval(`document.getElementById('WorkingCaption').focus(), true`);
        await page.press('Enter');
        assert.equal((await sectionState()).open, true);
        // Tab reaches it after the last control of the window.
        await page.click('#Compute');
        await page.press('Tab');
        assert.equal(await focused(), 'WorkingCaption');
    });

    test('fits 360 CSS pixels: every line of the sheet inside the width', async () => {
        await open(query(examples[2]), { width: 360, height: 740 });
        const view = await page.eval(`({ scrollWidth: document.documentElement.scrollWidth,
            clientWidth: document.documentElement.clientWidth })`);
        assert.ok(view.scrollWidth <= view.clientWidth, `scroll width ${view.scrollWidth} over ${view.clientWidth}`);
        const outside = await page.eval(`[...document.querySelectorAll('#Working, #Working summary, #Sheet *')]
            .filter((e) => { const r = e.getBoundingClientRect();
                             return r.width > 0 && (r.left < 0 || r.right > document.documentElement.clientWidth); })
            .map((e) => e.tagName + ' ' + e.textContent.slice(0, 40))`);
        assert.deepEqual(outside, []);
    });
});

describe('the inputs as typed', () => {
    test('cross from the fields to the sheet whole: a backslash, a tab, letters beyond ASCII, a text the grade cannot read', async () => {
        const fields = ['05/01/2000', '02/01/1989', '12/01/1996', '7', '1\t2', '\\n', 'é€', '1e+2'];
        await open(`?${options.map((name, i) => `${name}=${encodeURIComponent(fields[i])}`).join('&')}&ratings=0000000001`);
        assert.deepEqual(await page.eval(`['MSM', 'CM', 'AM'].map((id) => document.getElementById(id).value)`), fields.slice(4, 7));
        const lines = await sheetLines();
        assert.equal([lines[0], ...lines.slice(2)].join('\n') + '\n', nativeSheet({ fields, ratings: '0000000001' }));
        assert.ok(lines.includes('  5-point medals (# of MSM): 1?2'), 'the tab not shown as ?');
        // A grade that is no number: the error box, and the sheet of the case before stays,
        // saying which field has changed since.
        await page.click('#PG');
        await page.press('End');
        await page.type('x');
        await page.click('#Compute');
        assert.equal(await page.eval(`document.getElementById('ErrorText').textContent`), "'7x' is not a valid integer value.");
        await page.press('Enter');
        assert.deepEqual(await sheetLines(), withStaleNote(lines, 'Current Pay Grade'));
    });
});

describe('the link on the sheet', () => {
    test('reads the case back, with texts that a link must escape, in a language with another separator', async () => {
        await open('?cutoff=1e%2B2&msm=%25zz&cm=1%262&am=%23&grade=6&ratings=5400000000');
        const results = await resultTexts();
        const lines = await sheetLines();
        const link = await sheetLink();
        assert.ok(link.startsWith(`${origin}/index.html?`), link);
        // Shown as it leads, so that a printed sheet gives it whole.
        assert.equal(await page.eval(`document.querySelector('#Sheet .caselink a').textContent`), link);
        const p = await browser.newPage();
        try {
            await p.send('Emulation.setDeviceMetricsOverride', { width: 1024, height: 768, deviceScaleFactor: 1, mobile: false });
            const { userAgent } = await p.send('Browser.getVersion');
            await p.send('Emulation.setUserAgentOverride', { userAgent, acceptLanguage: 'de-DE' });
            await p.send('Emulation.setLocaleOverride', { locale: 'de-DE' });
            await p.goto(link);
            await p.waitUntil(`document.documentElement.dataset.engine === 'ready'`);
            assert.deepEqual(await p.eval(`['CO', 'MSM', 'CM', 'AM', 'CycleEdit'].map((id) => document.getElementById(id).value)`),
                             ['1e+2', '%zz', '1&2', '#', '05/01/2000']);
            assert.deepEqual(await p.eval(`${JSON.stringify(resultIds)}.map((id) => document.getElementById(id).textContent)`), results);
            assert.deepEqual(await p.eval(sheetLinesScript), lines);
        } finally {
            await p.close();
        }
    });
});

describe('the printed sheet', () => {
    test('before any computation the page prints the window as it is', async () => {
        await open();
        const { text } = await printed('window', papers.A4);
        assert.match(text, /End of Cycle \(MM\/DD\/YYYY\):/);
        assert.doesNotMatch(text, /How these figures came about/);
    });

    for (const [i, example] of examples.entries()) {
        test(`example ${i + 1} prints on one page of A4 and of US Letter, with its link`, async () => {
            await open(query(example));
            assert.deepEqual(await resultTexts(), example.texts);
            const link = await sheetLink();
            // Every item of the sheet shown (which is that of tallix-points): a title, heading
            // or note, and of a row its caption's first words and its figures, in their order.
            // pdftotext may close up narrow blanks, so the blanks are left out on both sides.
            const items = await page.eval(`[...document.getElementById('Sheet').querySelectorAll('h2, h3, p.note, tr')]
                .map((e) => !e.matches('tr') ? [e.textContent]
                    : [e.cells[0].textContent.split(' ').slice(0, 2).join(' '), [...e.cells].slice(1).map((c) => c.textContent).join('')])`);
            const compact = (text) => text.replace(/\s+/g, '');
            // Folded on the screen, it prints whole.
            await page.click('#WorkingCaption');
            for (const [name, paper] of Object.entries(papers)) {
                const { pages, text, read } = await printed(`example-${i + 1}-${name}`, paper);
                assert.equal(pages, 1, `${name}: ${pages} pages`);
                const words = text.replace(/\s+/g, ' ');
                for (const part of items.flat().filter(Boolean))
                    assert.ok(compact(text).includes(compact(part)) || compact(read).includes(compact(part)),
                              `${name}: '${part}' not printed`);
                for (const figure of example.texts)
                    assert.ok(words.includes(figure), `${name}: ${figure} not printed`);
                assert.ok(words.replace(/ /g, '').includes(link.replace(/ /g, '')), `${name}: the link not printed`);
                // The sheet alone: nothing of the window's controls.
                assert.doesNotMatch(text, /End of Cycle \(MM\/DD\/YYYY\)|How these figures came about/, name);
            }
            assert.equal((await sectionState()).open, false);
        });
    }
});
