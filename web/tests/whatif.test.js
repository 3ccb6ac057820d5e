// The page's section "What would change these figures" in Debian's headless Chromium, served
// from 127.0.0.1 by the test itself: its sentence, rows and caps against the native
// tallix-points --what-if; its notes; the note of both sections once a field has changed since
// the Compute; the phone width; and the printed page, the sheet and the rows on one page of A4
// and of US Letter, read back with pdftotext.
//
//   node web/tests/whatif.test.js    (after web/build.sh; TALLIX_NATIVE_BUILD names the native
//                                     build with tallix-points, default build)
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
const nativeBuild = process.env.TALLIX_NATIVE_BUILD || path.join(root, 'build');
const nativePoints = path.join(nativeBuild, 'cli', 'tallix-points');

const options = ['cycle', 'service', 'rank', 'grade', 'msm', 'cm', 'am', 'cutoff'];
// The second worked example; the default case at the decorations cap in the last year of the
// range (a row at the cap, one out of the range and the line of the later rules); a case that
// one more MSM carries over the cutoff.
const cases = [
    { fields: ['03/31/2001', '06/20/1985', '09/15/1998', '6', '1', '2', '3', '299.75'], ratings: '5545300000' },
    { fields: ['05/01/9999', '02/01/9989', '12/01/9996', '5', '5', '', '', '70'], ratings: '0000000000' },
    { fields: ['03/31/2001', '06/20/1985', '09/15/1998', '6', '1', '2', '3', '185.33'], ratings: '5545300000' },
];

const query = (c) => `?${options.map((name, i) => `${name}=${encodeURIComponent(c.fields[i])}`).join('&')}&ratings=${c.ratings}`;

// The lines of tallix-points --what-if, each split at its tabs.
function nativeWhatIf(c) {
    const args = options.flatMap((name, i) => [`--${name}`, c.fields[i]]);
    return execFileSync(nativePoints, [...args, '--ratings', c.ratings, '--what-if'], { encoding: 'utf8' })
        .trimEnd().split('\n').map((line) => line.split('\t'));
}

let session;
let origin;
let page;
let scratch;

const open = (query, size) => openPage(page, origin, query, size);

// The section as shown: its state, the sentence, each table row's cells (a row's note under
// it as a row of its own), the caps and the notes.
const shownScript = `(() => {
    const w = document.getElementById('WhatIf');
    const rows = document.getElementById('WhatIfRows');
    const cells = (tr) => [...tr.cells].map((c) => c.textContent);
    return {
        hidden: w.hidden, open: w.open, caption: w.querySelector('summary').textContent,
        answer: rows.querySelector('p.answer')?.textContent,
        columns: [...rows.querySelectorAll('thead tr')].map(cells)[0],
        rows: [...rows.querySelectorAll('tbody tr')].map(cells),
        caps: [...rows.querySelectorAll('ul.caps li')].map((li) => li.textContent),
        notes: [...rows.querySelectorAll('p.note')].map((p) => p.textContent),
    };
})()`;
const shown = () => page.eval(shownScript);
// A section's caption clicked where it stands, scrolled into the view first.
async function clickCaption(id) {
    await page.eval(`document.getElementById('${id}').scrollIntoView({ block: 'center' }), true`);
    await page.click(`#${id}`);
}
const staleNotes = () => page.eval(`['Sheet', 'WhatIfRows'].map((id) =>
    document.getElementById(id).querySelector(':scope > p.stale')?.textContent ?? null)`);

// The page printed on paper of the size given, as a PDF file in the scratch folder.
const printed = (name, paper) => printToPdf(page, path.join(scratch, `${name}.pdf`), paper);

before(async () => {
    scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tallix-whatif-'));
    session = await openSite(site);
    ({ origin, page } = session);
});

after(async () => {
    if (session)
        await session.close();
    if (scratch)
        fs.rmSync(scratch, { recursive: true, force: true });
});

describe('the section "What would change these figures"', () => {
    test('is hidden before any Compute, and a failed Compute leaves the one before', async () => {
        await open();
        assert.equal((await shown()).hidden, true);
        await open(query(cases[0]));
        const before = await shown();
        await page.click('#PG');
        await page.press('End');
        await page.type('x');
        await page.click('#Compute');
        await page.press('Enter'); // the error box
        const after = await shown();
        assert.deepEqual(after.rows, before.rows);
        assert.equal(after.hidden, false);
    });

    for (const [i, c] of cases.entries()) {
        test(`case ${i + 1} shows the rows, caps and sentence of tallix-points --what-if`, async () => {
            await open(query(c));
            const lines = nativeWhatIf(c);
            const s = await shown();
            assert.equal(s.hidden, false);
            assert.equal(s.open, true);
            assert.equal(s.caption, 'What would change these figures');
            assert.deepEqual(s.columns, ['Change', 'TIS', 'TIG', 'Dec', 'EPR', 'Total', 'Points Needed', 'Needed/Test', 'Total change']);
            // Of each native row the label, the seven figures and the change of the total; a
            // note, where there is one, in a row of its own; a row not computed with its note.
            const expected = [];
            for (const fields of lines.slice(0, 9)) {
                if (fields.length === 2) {
                    expected.push(fields);
                    continue;
                }
                expected.push(fields.slice(0, 9));
                if (fields.length === 11)
                    expected.push(['', fields[10]]);
            }
            assert.deepEqual(s.rows, expected);
            assert.deepEqual(s.caps, lines.slice(9, 11).map(([caption, months]) => `${caption}: ${months}`));
            assert.equal(s.answer, lines[lines.length - 1][0]);
            assert.deepEqual(s.notes, lines.slice(11, -1).map((fields) => fields[0]));
        });
    }

    test('the decorations cap and the end of the range are said in their rows', async () => {
        await open(query(cases[1]));
        const s = await shown();
        assert.deepEqual(s.rows[1], ['', 'the decorations cap of 25 points holds']);
        assert.deepEqual(s.rows[s.rows.length - 1],
                         ['Next cycle', 'the end of the cycle one year later is out of the date range (to 12/31/9999)']);
        assert.match(s.notes[0], /^The official rules of a cycle ending in 2015 or later differ/);
        assert.equal(s.answer, 'The next report rated 5 puts you 125.17 points above the cutoff.');
    });

    test('is named by its caption, its table with its headers, and not announced', async () => {
        await open(query(cases[0]));
        await page.send('Accessibility.enable');
        const { nodes } = await page.send('Accessibility.getFullAXTree');
        await page.send('Accessibility.disable');
        const names = (role) => nodes.filter((n) => n.role?.value === role && !n.ignored).map((n) => n.name?.value ?? '');
        assert.ok(names('DisclosureTriangle').includes('What would change these figures'));
        assert.ok(names('columnheader').includes('Points Needed'));
        assert.ok(names('rowheader').includes('One more MSM'));
        assert.equal(await page.eval(`document.getElementById('WhatIf').closest('[aria-live]')`), null);
    });

    test('folds by its caption and stays folded for the next Compute; Tab reaches it after the working', async () => {
        await open(query(cases[0]));
        await clickCaption('WhatIfCaption');
        assert.equal((await shown()).open, false);
        await page.click('#Compute');
        assert.equal((await shown()).open, false);
        // After the working's caption and its link to the case.
        await page.eval(`document.getElementById('WorkingCaption').focus(), true`);
        const stops = [];
        for (let i = 0; i < 2; i++) {
            await page.press('Tab');
            stops.push(await page.eval('document.activeElement.id || document.activeElement.tagName'));
        }
        assert.deepEqual(stops, ['A', 'WhatIfCaption']);
    });

    test('fits 360 CSS pixels: the page does not widen, the table alone scrolls within its box', async () => {
        await open(query(cases[0]), { width: 360, height: 740 });
        const view = await page.eval(`(() => {
            const rows = document.getElementById('WhatIfRows');
            const box = rows.querySelector('.tablebox');
            return { scrollWidth: document.documentElement.scrollWidth,
                     clientWidth: document.documentElement.clientWidth,
                     part: rows.getBoundingClientRect().right, partScrolls: rows.scrollWidth > rows.clientWidth,
                     box: box.getBoundingClientRect().right, boxScrolls: box.scrollWidth > box.clientWidth }; })()`);
        assert.ok(view.scrollWidth <= view.clientWidth, `scroll width ${view.scrollWidth} over ${view.clientWidth}`);
        assert.ok(view.part <= view.clientWidth && view.box <= view.clientWidth, JSON.stringify(view));
        assert.equal(view.partScrolls, false);
        assert.equal(view.boxScrolls, true);
    });
});

describe('after a field changes without Compute', () => {
    test('the working and the what-if say which fields differ, in the engine\'s words, until the next Compute', async () => {
        await open(query(cases[0]));
        assert.deepEqual(await staleNotes(), [null, null]);
        await page.click('#MSM');
        await page.press('End');
        await page.type('1');
        const note = 'This is the sheet of the last computation. Changed since, and not yet computed: # of MSM.';
        assert.deepEqual(await staleNotes(), [note, note]);
        // The sheet still shows the inputs computed.
        assert.equal(await page.eval(`[...document.querySelectorAll('#Sheet tr')].find((r) =>
            r.cells[0].textContent === '5-point medals (# of MSM)').cells[1].textContent`), '1');
        // The text typed back as computed: no note; then a rating.
        await page.click('#MSM');
        await page.press('End');
        await page.press('Backspace');
        assert.deepEqual(await staleNotes(), [null, null]);
        await page.click('#B3');
        assert.deepEqual(await staleNotes(), Array(2).fill(
            'This is the sheet of the last computation. Changed since, and not yet computed: EPR rating of row B.'));
        await page.click('#Compute');
        assert.deepEqual(await staleNotes(), [null, null]);
        // Above the sheet's first part and above the sentence.
        await page.click('#CO');
        await page.type('9');
        assert.equal(await page.eval(`document.querySelector('#Sheet > p.stale').nextElementSibling.tagName`), 'SECTION');
        assert.equal(await page.eval(`document.querySelector('#WhatIfRows > p.stale').nextElementSibling.className`), 'answer');
    });
});

describe('the printed page', () => {
    for (const [i, c] of cases.entries()) {
        test(`case ${i + 1} prints the sheet and the rows on one page of A4 and of US Letter`, async () => {
            await open(query(c));
            const lines = nativeWhatIf(c);
            // Folded on the screen, both print whole.
            await clickCaption('WorkingCaption');
            await clickCaption('WhatIfCaption');
            const compact = (text) => text.replace(/\s+/g, '');
            for (const [name, paper] of Object.entries(papers)) {
                const { pages, text } = await printed(`case-${i + 1}-${name}`, paper);
                assert.equal(pages, 1, `${name}: ${pages} pages`);
                const all = compact(text);
                // The rows, the caps as the page writes them ("caption: months"), the notes and
                // the sentence.
                const printedLines = lines.map((fields, at) => (at === 9 || at === 10 ? fields.join(': ') : fields.slice(0, 9).join('')));
                for (const line of printedLines)
                    assert.ok(all.includes(compact(line)), `${name}: '${line}' not printed`);
                assert.ok(all.includes(compact('Tallix Computer: review sheet')), `${name}: no sheet`);
                assert.doesNotMatch(text, /End of Cycle \(MM\/DD\/YYYY\)|What would change these figures/, name);
            }
            assert.equal((await shown()).open, false);
        });
    }
});
