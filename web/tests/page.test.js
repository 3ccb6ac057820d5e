// The page in Debian's headless Chromium, served from 127.0.0.1 by the test itself: what a user
// types and clicks gives the texts of the native tallix-points, the error box, the menu bar, the
// help pages and the About box, the date fields and their calendar, the link form, the phone
// width, file:// and what the page requests; and the page's own engine module on generated
// cases against the native batch output.
//
//   node web/tests/page.test.js      (after web/build.sh; TALLIX_NATIVE_BUILD names the native
//                                      build with tallix-points and gen-cases, default build)
'use strict';
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, describe, test } = require('node:test');
const { openPage, openSite } = require('./browser.js');

const root = path.join(__dirname, '..', '..');
const site = path.join(root, 'build-web', 'site');
const nativeBuild = process.env.TALLIX_NATIVE_BUILD || path.join(root, 'build');
const nativePoints = path.join(nativeBuild, 'cli', 'tallix-points');
const caseGenerator = path.join(nativeBuild, 'cli', 'gen-cases');
const helpSource = path.join(root, 'app', 'help');

// The site's files, those in its folders included, as paths relative to it.
const siteFiles = () => fs.readdirSync(site, { recursive: true }).filter((name) => fs.statSync(path.join(site, name)).isFile());

// A setting of the web build's CMake cache.
function cmakeSetting(name) {
    const cache = fs.readFileSync(path.join(root, 'build-web', 'CMakeCache.txt'), 'utf8');
    const match = cache.match(new RegExp(`^${name}:[A-Z]+=(.*)$`, 'm'));
    assert.ok(match, `${name} is not in the web build's CMake cache`);
    return match[1];
}

// The worked examples: the texts typed into the fields, the ratings of rows A to J (0 for none)
// and the seven texts, EPR to Needed/Test, as the rules give them.
const examples = [
    {
        fields: ['05/01/2000', '02/01/1989', '12/01/1996', '5', '', '', '', ''],
        ratings: '0000000000',
        texts: ['0.00', '0.00', '22.67', '20.50', '43.17', '-43.17', '-21.58'],
    },
    {
        fields: ['03/31/2001', '06/20/1985', '09/15/1998', '6', '1', '2', '3', '299.75'],
        ratings: '5545300000',
        texts: ['121.50', '14.00', '31.50', '15.50', '182.50', '117.25', '58.63'],
    },
    {
        fields: ['09/30/2003', '09/16/1975', '01/15/1999', '8', '4', '2', '1', ''],
        ratings: '5555555555',
        texts: ['135.00', '25.00', '25.00', '28.50', '213.50', '-213.50', '-106.75'],
    },
    {
        fields: ['05/01/2000', '05/01/2000', '05/01/2000', '5', '', '', '', ''],
        ratings: '0000050400',
        texts: ['124.88', '0.00', '0.17', '0.00', '125.04', '-125.04', '-62.52'],
    },
    {
        fields: ['03/31/2001', '06/20/1985', '09/15/1998', '6', '', '', '', '250.01'],
        ratings: '1100000000',
        texts: ['27.00', '0.00', '31.50', '15.50', '74.00', '176.01', '88.01'],
    },
];
const options = ['cycle', 'service', 'rank', 'grade', 'msm', 'cm', 'am', 'cutoff'];
const fieldIds = ['CycleEdit', 'TIS', 'TIG', 'PG', 'MSM', 'CM', 'AM', 'CO'];
// The result captions and values in the order in which tallix-points prints them.
const resultRows = [
    ['Label14', 'EPRLabel'], ['Label13', 'DecLabel'], ['Label11', 'TISLabel'], ['Label12', 'TIGLabel'],
    ['Label15', 'TotalLabel'], ['Label16', 'PNLabel'], ['Label17', 'TestLabel'],
];

function nativeOutput(example) {
    const args = options.flatMap((name, i) => [`--${name}`, example.fields[i]]);
    return execFileSync(nativePoints, [...args, '--ratings', example.ratings], { encoding: 'utf8' });
}

const resultLinesScript = `(${JSON.stringify(resultRows)}).map(([c, v]) =>
    document.getElementById(c).textContent + ' ' + document.getElementById(v).textContent).join('\\n') + '\\n'`;
const resultTextsScript = `(${JSON.stringify(resultRows.map((row) => row[1]))}).map((id) => document.getElementById(id).textContent)`;

let session;
let origin;
let browser;
let page;

const open = (query, size) => openPage(page, origin, query, size);

const value = (id) => page.eval(`document.getElementById(${JSON.stringify(id)}).value`);
const focused = () => page.eval('document.activeElement && document.activeElement.id');
const selection = () => page.eval('[document.activeElement.selectionStart, document.activeElement.selectionEnd]');

// A date typed into the focused date field as a user types it: the digits replace the selected
// part, and the separator moves on to the next part.
async function typeInto(id, text) {
    assert.equal(await focused(), id);
    await page.type(text);
}

// The whole case by keyboard from the first field: Tab from field to field, into each row of
// ratings (Space chooses the first button, the arrows move to the others), and Enter on
// Compute.
async function typeCase(example) {
    await page.click('#CycleEdit', { x: 0.05 });
    for (let i = 0; i < fieldIds.length; i++) {
        if (i > 0)
            await page.press('Tab');
        await typeInto(fieldIds[i], example.fields[i]);
    }
    for (const [row, digit] of [...example.ratings].entries()) {
        await page.press('Tab');
        const letter = 'ABCDEFGHIJ'[row];
        assert.equal(await focused(), `${letter}5`);
        const rating = Number(digit);
        if (rating === 5)
            await page.press(' ');
        for (let step = 5; step > rating && rating > 0; step--)
            await page.press('ArrowRight');
    }
    await page.press('Tab');
    assert.equal(await focused(), 'Compute');
    await page.press('Enter');
}

before(async () => {
    session = await openSite(site);
    ({ origin, browser, page } = session);
});

after(async () => {
    if (session)
        await session.close();
});

describe('the window at start', () => {
    test('shows the designed defaults, no rating, empty results and the focus on Compute', async () => {
        await open();
        assert.deepEqual(await page.eval(`${JSON.stringify(fieldIds)}.map((id) => document.getElementById(id).value)`),
                         ['05/01/2000', '02/01/1989', '12/01/1996', '5', '', '', '', '']);
        assert.equal(await page.eval('document.querySelectorAll("input[type=radio]:checked").length'), 0);
        assert.deepEqual(await page.eval(resultTextsScript), ['', '', '', '', '', '', '']);
        assert.equal(await focused(), 'Compute');
        assert.equal(await page.eval('document.title'), 'Tallix Computer');
    });

    test('has the window\'s captions, hints and ten rows of six ratings', async () => {
        const captions = await page.eval(`['Label18', 'Label1', 'Label2', 'Label3', 'Label4', 'Label5', 'Label6', 'Label7',
            'Label8', 'Label9', 'Label10', 'Compute'].map((id) => document.getElementById(id).textContent)`);
        assert.deepEqual(captions, [
            'End of Cycle (MM/DD/YYYY):', 'Date of Service (MM/DD/YYYY):', 'Date of Rank (MM/DD/YYYY):',
            '    Current                Pay Grade: E-', '# of MSM:', '# of CM:', '# of AM:', 'Appox Cutoff:',
            ' 5      4      3      2      1    N/A', 'Most recent:', 'Oldest:', 'Compute',
        ]);
        assert.deepEqual(await page.eval('[...document.querySelectorAll("legend")].map((l) => l.textContent)'),
                         ["EPR's (Last 5 years only)", 'Results']);
        assert.deepEqual(await page.eval(`['MSM', 'CM', 'AM', 'CO', 'GroupBox2'].map((id) => document.getElementById(id).title)`),
                         ['5 Point Medals', '3 Point Medals', '1 Point Medals', 'Best Guess', 'Study...Study...Study']);
        const rows = await page.eval(`[...document.querySelectorAll('[role=radiogroup]')].map((row) =>
            [...row.querySelectorAll('input[type=radio]')].map((b) => b.id).join(' '))`);
        assert.deepEqual(rows, [...'ABCDEFGHIJ'].map((l) => [5, 4, 3, 2, 1, 0].map((r) => l + r).join(' ')));
        const colours = await page.eval(`[getComputedStyle(document.getElementById('Label11')).color,
            getComputedStyle(document.getElementById('TISLabel')).color]`);
        assert.deepEqual(colours, ['rgb(255, 0, 0)', 'rgb(0, 0, 255)']);
    });

    test('names every input for assistive technology and announces the results', async () => {
        await page.send('Accessibility.enable');
        const { nodes } = await page.send('Accessibility.getFullAXTree');
        const named = (role) => nodes.filter((n) => n.role?.value === role && !n.ignored)
            .map((n) => n.name?.value ?? '');
        const fields = named('textbox');
        assert.equal(fields.length, 8);
        assert.ok(fields.every((name) => name.trim() !== ''), `unnamed field among ${JSON.stringify(fields)}`);
        const groups = named('radiogroup');
        assert.equal(groups.length, 10);
        assert.equal(groups[0], 'Report A, most recent');
        assert.equal(named('radio').length, 60);
        assert.ok(named('radio').every((name) => name !== ''));
        await page.send('Accessibility.disable');
        // The results in one sentence, captions with figures in the window's reading order,
        // in a region that a screen reader reads as it changes; the second Compute anew.
        assert.equal(await page.eval(`document.getElementById('Announcement').getAttribute('aria-live')`), 'polite');
        const announced = `new Promise((resolve) => { const look = () => {
            const text = document.getElementById('Announcement').textContent;
            if (text) resolve(text); else requestAnimationFrame(look); }; look(); })`;
        const sentence = 'TIS: 22.67, TIG: 20.50, Dec: 0.00, EPR: 0.00, Your Total: 43.17, Points Needed: -43.17, Needed/Test: -21.58';
        await open();
        await page.click('#Compute');
        assert.equal((await page.eval(announced)).trim(), sentence);
        await page.click('#Compute');
        assert.equal((await page.eval(announced)).trim(), sentence);
        // A box that opens without a key or a press (the page behind comes back when it closes,
        // and a screen reader would read the sentence again) empties the region.
        await page.eval(`document.getElementById('About1').click()`);
        assert.deepEqual(await page.eval(`[document.getElementById('frmAbout').open, document.getElementById('Announcement').textContent]`),
                         [true, '']);
        await page.press('Enter');
    });
});

describe('the worked examples typed as a user types them', () => {
    for (const [i, example] of examples.entries()) {
        test(`example ${i + 1} gives the texts of tallix-points`, async () => {
            await open();
            await typeCase(example);
            assert.deepEqual(await page.eval(`${JSON.stringify(fieldIds)}.map((id) => document.getElementById(id).value)`),
                             example.fields);
            assert.deepEqual(await page.eval(resultTextsScript), example.texts);
            assert.equal(await page.eval(resultLinesScript), nativeOutput(example));
        });
    }
});

describe('a failed computation', () => {
    async function errorBox() {
        return page.eval(`(() => { const box = document.getElementById('ErrorBox');
            return { open: box.open, modal: box.matches(':modal'), caption: document.getElementById('ErrorCaption').textContent,
                     text: document.getElementById('ErrorText').textContent }; })()`);
    }

    test('a bad date shows its message with a full stop; the results keep their texts', async () => {
        await open();
        await page.click('#Compute');
        const before = await page.eval(resultTextsScript);
        assert.deepEqual(before, examples[0].texts);
        await page.click('#CycleEdit', { x: 0.05 });
        await page.type('13/45');
        assert.equal(await value('CycleEdit'), '13/45/2000');
        // A text that is no date keeps the focus.
        await page.press('Tab');
        assert.equal(await focused(), 'CycleEdit');
        await page.click('#Compute');
        assert.deepEqual(await errorBox(),
                         { open: true, modal: true, caption: 'Tallix Computer 3.1', text: "'13/45/2000' is not a valid date." });
        assert.equal(await focused(), 'ErrorOK');
        // Its one button keeps the focus, as the window's box does.
        await page.press('Tab');
        assert.equal(await focused(), 'ErrorOK');
        await page.press('Tab', 8);
        assert.equal(await focused(), 'ErrorOK');
        await page.press('Enter');
        assert.equal((await errorBox()).open, false);
        assert.deepEqual(await page.eval(resultTextsScript), before);
        assert.equal(await focused(), 'CycleEdit');
    });

    test('a bad grade shows the integer message', async () => {
        await open('?cutoff=100');
        const before = await page.eval(resultTextsScript);
        await page.click('#PG');
        await page.press('End');
        await page.press('Backspace');
        await page.type('E5');
        await page.click('#Compute');
        assert.deepEqual(await errorBox(),
                         { open: true, modal: true, caption: 'Tallix Computer 3.1', text: "'E5' is not a valid integer value." });
        await page.click('#ErrorOK');
        assert.deepEqual(await page.eval(resultTextsScript), before);
        assert.equal(await focused(), 'Compute');
    });

    test('an overflow and an overlong text show their messages with a full stop', async () => {
        await open('?msm=1e38');
        assert.equal((await errorBox()).text, 'Floating point overflow.');
        await page.press('Escape');
        await open(`?grade=${'7'.repeat(5000)}`);
        assert.equal((await errorBox()).text, 'Format result longer than 4096 characters.');
        await page.press('Escape');
        // The engine reads at most 10,000 characters of a field, and names the field beyond.
        await open(`?cm=${'1'.repeat(10001)}`);
        assert.equal((await errorBox()).text, "The text of '# of CM' is longer than 10000 characters.");
    });
});

describe('the menu bar', () => {
    const menuState = () => page.eval(`({ focused: document.activeElement.id,
        open: [...document.querySelectorAll('[role=menu]')].filter((m) => !m.hidden).map((m) => m.id),
        expanded: ['Controls1', 'Help1'].map((id) => document.getElementById(id).getAttribute('aria-expanded')) })`);
    const closed = (focusedId) => ({ focused: focusedId, open: [], expanded: ['false', 'false'] });
    const controls = (focusedId) => ({ focused: focusedId, open: ['ControlsMenu'], expanded: ['true', 'false'] });
    const help = (focusedId) => ({ focused: focusedId, open: ['HelpMenu'], expanded: ['false', 'true'] });

    test('has the window\'s menus and captions as a menu bar of menus, without Exit', async () => {
        await open();
        await page.send('Accessibility.enable');
        // The menu bar as assistive technology sees it: its menu roles with their names, in
        // their nesting.
        const roles = new Set(['menubar', 'menu', 'menuitem', 'separator']);
        const tree = async () => {
            const { nodes } = await page.send('Accessibility.getFullAXTree');
            const byId = new Map(nodes.map((n) => [n.nodeId, n]));
            const outline = (node) => (node.childIds || []).map((id) => byId.get(id)).filter(Boolean).flatMap((child) =>
                (roles.has(child.role?.value) && !child.ignored
                    ? [[child.role.value, child.name?.value ?? '', ...outline(child)]]
                    : outline(child)));
            return outline(nodes[0]);
        };
        const bar = (...items) => [['menubar', 'Tallix Computer', ...items]];
        assert.deepEqual(await tree(), bar(['menuitem', 'Controls'], ['menuitem', 'Help']));
        await page.press('c', 1);
        assert.deepEqual(await tree(), bar(['menuitem', 'Controls'],
                                           ['menu', 'Controls', ['menuitem', 'Compute'], ['separator', ''], ['menuitem', 'Review Sheet…']],
                                           ['menuitem', 'Help']));
        await page.press('h', 1);
        assert.deepEqual(await tree(), bar(['menuitem', 'Controls'], ['menuitem', 'Help'],
                                           ['menu', 'Help', ['menuitem', 'Contents'], ['separator', ''], ['menuitem', 'About']]));
        await page.send('Accessibility.disable');
        // The access letters underlined, as the window's "&Controls" and "&Help".
        assert.deepEqual(await page.eval(`['Controls1', 'Help1'].map((id) => document.querySelector('#' + id + ' u').textContent)`),
                         ['C', 'H']);
    });

    test('Alt and an access letter open a menu; the arrows move, wrap and cross; Escape steps out', async () => {
        await open();
        await page.click('#CO');
        await page.type('100');
        await page.press('c', 1);
        assert.deepEqual(await menuState(), controls('Compute1'));
        await page.press('Escape');
        assert.deepEqual(await menuState(), closed('Controls1'));
        await page.press('Escape');
        assert.deepEqual(await menuState(), closed('CO'));
        await page.press('h', 1);
        const moves = [
            ['ArrowDown', help('About1')],
            ['ArrowDown', help('Contents1')],
            ['ArrowUp', help('About1')],
            ['Home', help('Contents1')],
            ['End', help('About1')],
            ['ArrowLeft', controls('Compute1')],
            ['ArrowRight', help('Contents1')],
            ['ArrowRight', controls('Compute1')],
            ['Escape', closed('Controls1')],
            ['ArrowLeft', closed('Help1')],
            ['ArrowUp', help('About1')],
            ['Escape', closed('Help1')],
            ['c', controls('Compute1')],
        ];
        for (const [key, state] of moves) {
            await page.press(key);
            assert.deepEqual(await menuState(), state, `after ${key}`);
        }
        // Controls, Compute: the figures of the fields, and the focus back where it was.
        await page.press('Enter');
        assert.deepEqual(await menuState(), closed('CO'));
        assert.deepEqual(await page.eval(resultTextsScript), ['0.00', '0.00', '22.67', '20.50', '43.17', '56.83', '28.42']);
    });

    test('is one tab stop before the first field; Enter, Space and Down open its menus', async () => {
        await open();
        await page.click('#CycleEdit', { x: 0.05 });
        await page.press('Tab', 8);
        assert.deepEqual(await menuState(), closed('Controls1'));
        await page.press('Enter');
        assert.deepEqual(await menuState(), controls('Compute1'));
        await page.press('Escape');
        await page.press('ArrowRight');
        await page.press(' ');
        assert.deepEqual(await menuState(), help('Contents1'));
        await page.press('Escape');
        await page.press('ArrowDown');
        assert.deepEqual(await menuState(), help('Contents1'));
        // Tab leaves the bar for the first field, and the bar keeps the title last used as its stop.
        await page.press('Tab');
        assert.deepEqual(await menuState(), closed('CycleEdit'));
        await page.press('Tab', 8);
        assert.deepEqual(await menuState(), closed('Help1'));
    });

    test('Compute from the menu with a bad date shows its message and gives the field the focus back', async () => {
        await open();
        await page.click('#CycleEdit', { x: 0.05 });
        await page.type('13/45');
        await page.press('c', 1);
        assert.deepEqual(await menuState(), controls('Compute1'));
        await page.press('Enter');
        assert.deepEqual(await page.eval(`[document.getElementById('ErrorBox').open, document.getElementById('ErrorText').textContent]`),
                         [true, "'13/45/2000' is not a valid date."]);
        await page.press('Enter');
        assert.equal(await focused(), 'CycleEdit');
        assert.equal(await value('CycleEdit'), '13/45/2000');
        // Left for another control through the bar, the field takes the focus back.
        await page.press('h', 1);
        await page.click('#CO');
        assert.deepEqual(await menuState(), closed('CycleEdit'));
    });

    test('the mouse opens a menu, the pointer carries it to the other, a click runs an item or closes it', async () => {
        await open();
        const move = async (selector) => page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', ...(await page.pointIn(selector)) });
        await page.click('#Controls1');
        assert.deepEqual(await menuState(), controls('Controls1'));
        await move('#Help1');
        assert.deepEqual(await menuState(), help('Help1'));
        await move('#About1');
        assert.deepEqual(await menuState(), help('About1'));
        // A click elsewhere closes it.
        await page.click('#GroupBox1', { x: 0.1, y: 0.05 });
        assert.deepEqual((await menuState()).open, []);
        await page.click('#Controls1');
        await page.click('#Compute1');
        assert.deepEqual(await menuState(), closed('Compute'));
        assert.deepEqual(await page.eval(resultTextsScript), examples[0].texts);
    });
});

describe('Help, Contents', () => {
    const helpPages = fs.readdirSync(helpSource).filter((name) => name.endsWith('.html'));
    const titleOf = (html) => html.match(/<title>([^<]*)<\/title>/)[1];
    async function helpWindows() {
        const { targetInfos } = await browser.send('Target.getTargets');
        return targetInfos.filter((t) => t.type === 'page' && t.url.endsWith('/help/contents.html'));
    }

    // What the desktop program alone has: its Controls, Exit and the memory figures of its
    // About box.
    const desktopOnly = [/\bExit\b/, /memory/i];
    const marked = (html) => html.includes('class="desktop"') || html.includes('<!--web:');

    test('the site holds the desktop program\'s help pages, what is true of the desktop alone left out', async () => {
        for (const name of helpPages) {
            const source = fs.readFileSync(path.join(helpSource, name));
            const response = await fetch(`${origin}/help/${name}`);
            assert.equal(response.status, 200, name);
            const served = Buffer.from(await response.arrayBuffer());
            if (!marked(source.toString('utf8')))
                assert.ok(served.equals(source), name);
            await page.goto(`${origin}/help/${name}`);
            await page.waitUntil(`document.readyState === 'complete'`);
            assert.equal(await page.eval('document.title'), titleOf(source.toString('utf8')), name);
            const shown = await page.eval('document.body.innerText');
            for (const text of [served.toString('utf8'), shown]) {
                for (const pattern of desktopOnly)
                    assert.doesNotMatch(text, pattern, name);
            }
        }
        // The desktop's copies still say it.
        const contents = fs.readFileSync(path.join(helpSource, 'contents.html'), 'utf8');
        for (const pattern of desktopOnly)
            assert.match(contents, pattern);
    });

    test('the contents list the page\'s menu commands, and no memory figures in its About box', async () => {
        await page.goto(`${origin}/help/contents.html`);
        await page.waitUntil(`document.readyState === 'complete'`);
        const listed = await page.eval(`(() => {
            const heading = [...document.querySelectorAll('h3')].find((h) => h.textContent === 'Menus');
            return [...heading.nextElementSibling.querySelectorAll('li')].map((li) =>
                ({ text: li.textContent.replace(/\\s+/g, ' '), command: li.querySelector('b')?.textContent })); })()`);
        assert.deepEqual(listed.map((item) => item.text), [
            'Controls, Compute computes, just as the Compute button does.',
            'Controls, Review Sheet… prints how the figures of the last Compute came about on one page, through the browser\'s print, which also saves it as a PDF file (see checking your figures).',
            'Closing the page\'s tab or window ends the program.',
            'Help, Contents opens this help.',
            'Help, About shows the program\'s version, licence and links.',
        ]);
        // The commands it names are those of the page's menus, in their order.
        await open();
        const commands = await page.eval(`[...document.querySelectorAll('#MainMenu1 .menutitle')].flatMap((title) =>
            [...document.getElementById(title.getAttribute('aria-controls')).querySelectorAll('.menuitem')]
                .map((item) => title.textContent + ', ' + item.textContent))`);
        assert.deepEqual(listed.map((item) => item.command).filter(Boolean), commands);
        assert.doesNotMatch(await page.eval(`document.getElementById('frmAbout').textContent`), /memory/i);
    });

    for (const [where, url] of [['a server', () => `${origin}/index.html`], ['file://', () => `file://${path.join(site, 'index.html')}`]]) {
        test(`opens the contents page in a window of its own, once, from ${where}`, async () => {
            await page.send('Emulation.setDeviceMetricsOverride', { width: 1024, height: 768, deviceScaleFactor: 1, mobile: false });
            await page.goto(url());
            await page.waitUntil(`document.documentElement.dataset.engine === 'ready'`);
            assert.deepEqual(await helpWindows(), []);
            await page.press('h', 1);
            assert.equal(await focused(), 'Contents1');
            await page.press('Enter');
            const end = Date.now() + 10000;
            let windows;
            while ((windows = await helpWindows()).length === 0 && Date.now() < end)
                await new Promise((resolve) => setTimeout(resolve, 50));
            assert.equal(windows.length, 1, 'no help window');
            const helpPage = await browser.attach(windows[0].targetId);
            try {
                // A new window is about:blank, complete, before it navigates to the page.
                await helpPage.waitUntil(`location.protocol !== 'about:' && document.readyState === 'complete'`);
                assert.equal(await helpPage.eval('document.title'), titleOf(fs.readFileSync(path.join(helpSource, 'contents.html'), 'utf8')));
                // Its links lead to the other pages of the same help.
                const linked = await helpPage.eval(`[...document.links].map((a) => new URL(a.href).pathname.split('/').pop())`);
                assert.ok(linked.length > 0);
                for (const name of linked)
                    assert.ok(helpPages.includes(name), `a link to ${name}`);
                assert.equal(new URL(await helpPage.eval('location.href')).protocol, new URL(url()).protocol);
                // Contents again shows the same window.
                await page.press('h', 1);
                await page.press('Enter');
                await new Promise((resolve) => setTimeout(resolve, 300));
                assert.equal((await helpWindows()).length, 1);
            } finally {
                await helpPage.close();
                // The help window had the focus; the next test types into the page again.
                await page.send('Page.bringToFront');
            }
        });
    }
});

describe('Help, About', () => {
    const aboutState = () => page.eval(`(() => { const box = document.getElementById('frmAbout');
        return { open: box.open, modal: box.matches(':modal'), caption: document.getElementById(box.getAttribute('aria-labelledby')).textContent,
                 app: document.getElementById('lblApp').textContent, focused: document.activeElement.id }; })()`);
    const shown = { open: true, modal: true, caption: 'About Tallix Computer 3.1', app: 'Tallix Computer 3.1', focused: 'cmdOK' };

    test('shows a modal box captioned as the desktop\'s, OK focused, that Enter and OK close and Escape does not', async () => {
        await open();
        await page.click('#MSM');
        for (const close of [() => page.press('Enter'), () => page.click('#cmdOK')]) {
            await page.press('h', 1);
            await page.waitUntil(`document.activeElement.classList.contains('menuitem')`);
            await page.press('End');
            await page.press('Enter');
            assert.deepEqual(await aboutState(), shown);
            // The window takes no input meanwhile.
            await page.press('c', 1);
            assert.deepEqual(await page.eval(`[document.getElementById('ControlsMenu').hidden, document.activeElement.id]`), [true, 'cmdOK']);
            // Escape does nothing, pressed twice too (the browser would close the box).
            await page.press('Escape');
            await page.press('Escape');
            assert.deepEqual(await aboutState(), shown);
            await close();
            assert.deepEqual(await aboutState(), { ...shown, open: false, modal: false, focused: 'MSM' });
        }
        assert.deepEqual(await page.eval(`['lblWindows', 'lblCopyright', 'lblLicence'].map((id) => document.getElementById(id).textContent)`), [
            'Windows 95', 'Copyright \u00a9 2026 The Tallix Computer developers',
            'Free software under the MIT License: you may use,\ncopy, change and share it; see the LICENSE file.\n'
            + 'It comes with no warranty of any kind.',
        ]);
    });

    test('links to the home page and the e-mail address of the build settings, in blue, by keyboard too', async () => {
        await open();
        await page.click('#Help1');
        await page.click('#About1');
        assert.deepEqual(await aboutState(), shown);
        const links = await page.eval(`['UrlLabel1', 'UrlLabel2'].map((id) => { const a = document.getElementById(id);
            const style = getComputedStyle(a);
            return [a.textContent, a.getAttribute('href'), a.target, a.relList.contains('noopener'), style.color, style.textDecorationLine]; })`);
        assert.deepEqual(links, [
            ['Home Page', cmakeSetting('TALLIX_HOME_PAGE'), '_blank', true, 'rgb(0, 0, 255)', 'none'],
            ['E-Mail', cmakeSetting('TALLIX_EMAIL'), '', false, 'rgb(0, 0, 255)', 'none'],
        ]);
        assert.match(cmakeSetting('TALLIX_EMAIL'), /^mailto:/);
        await page.press('Tab', 8);
        assert.equal(await focused(), 'UrlLabel2');
        await page.press('Tab', 8);
        assert.equal(await focused(), 'UrlLabel1');
        // Round the box, as in the window: Shift+Tab from the first link to OK, Tab back.
        await page.press('Tab', 8);
        assert.equal(await focused(), 'cmdOK');
        await page.press('Tab');
        assert.equal(await focused(), 'UrlLabel1');
        // From anywhere else in the box too, and never on to the browser's own controls.
        await page.eval(`document.activeElement.blur()`);
        await page.press('Tab');
        assert.equal(await focused(), 'UrlLabel1');
        await page.eval(`document.activeElement.blur()`);
        await page.press('Tab', 8);
        assert.equal(await focused(), 'cmdOK');
        await page.press('Tab');
        // A screen reader says where each link leads.
        assert.deepEqual(await page.eval(`['UrlLabel1', 'UrlLabel2'].map((id) => document.getElementById(id).getAttribute('aria-description'))`),
                         [cmakeSetting('TALLIX_HOME_PAGE'), cmakeSetting('TALLIX_EMAIL')]);
        // Shift+F10 opens the label's own menu on its one item, Copy, which copies the caption
        // and gives the focus back to the label.
        await page.eval(`window.copied = []; navigator.clipboard.writeText = (text) => { copied.push(text); return Promise.resolve(); }`);
        await page.press('F10', 8);
        assert.deepEqual(await page.eval(`[document.getElementById('UrlMenu').hidden, document.activeElement.id]`), [false, 'CopyItem']);
        await page.press('Enter');
        assert.deepEqual(await page.eval(`[document.getElementById('UrlMenu').hidden, document.activeElement.id, copied]`),
                         [true, 'UrlLabel1', ['Home Page']]);
        // Escape in the menu closes the menu only.
        await page.press('F10', 8);
        await page.press('Escape');
        assert.deepEqual(await page.eval(`[document.getElementById('UrlMenu').hidden, document.activeElement.id]`), [true, 'UrlLabel1']);
        assert.equal((await aboutState()).open, true);
        await page.click('#cmdOK');
        assert.equal((await aboutState()).open, false);
    });
});

describe('the date fields', () => {
    test('take only digits and the separator, which selects the next part', async () => {
        await open();
        await page.click('#TIS', { x: 0.05 });
        assert.deepEqual(await selection(), [0, 2]);
        await page.type('1a-x 2');
        assert.equal(await value('TIS'), '12/01/1989');
        await page.press('/');
        assert.deepEqual(await selection(), [3, 5]);
        await page.press('/');
        assert.deepEqual(await selection(), [6, 10]);
        // In the year part the separator changes nothing.
        await page.press('/');
        assert.deepEqual(await selection(), [6, 10]);
        assert.equal(await value('TIS'), '12/01/1989');
    });

    test('Ctrl+Backspace is refused as the window refuses its control character', async () => {
        await open();
        await page.click('#TIS', { x: 0.05 });
        await page.press('End');
        await page.press('Backspace', 2);
        assert.equal(await value('TIS'), '02/01/1989');
        await page.press('Backspace');
        assert.equal(await value('TIS'), '02/01/198');
    });

    test('a click selects the part under the caret', async () => {
        await open();
        await page.click('#TIG', { x: 0.5 });
        const [start, end] = await selection();
        assert.ok([[0, 2], [3, 5], [6, 10]].some(([s, e]) => s === start && e === end), `selection ${start}-${end}`);
    });

    test('an empty text is no error and lets the focus go', async () => {
        await open();
        await page.click('#CycleEdit', { x: 0.05 });
        // The selected month goes, then the rest of the text.
        await page.press('Backspace');
        for (let i = 0; i < 8; i++)
            await page.press('Delete');
        assert.equal(await value('CycleEdit'), '');
        await page.press('Tab');
        assert.equal(await focused(), 'TIS');
    });
});

describe('the calendar popup', () => {
    // An independent calendar: the browser's own dates in UTC.
    const format = (d) => `${String(d.getUTCMonth() + 1).padStart(2, '0')}/${String(d.getUTCDate()).padStart(2, '0')}/${d.getUTCFullYear()}`;
    const plusDays = (d, n) => new Date(d.getTime() + n * 86400000);
    // The length of month m (1 to 12; 0 is December) of a year: February by that year.
    const monthLength = (year, m) => new Date(Date.UTC(year, m, 0)).getUTCDate() || 31;
    const popupState = () => page.eval(`(() => { const p = document.querySelector('.calpop');
        return p && !p.hidden ? { title: p.querySelector('.caltitle').textContent,
                                   current: p.querySelector('.cell.current').textContent,
                                   focused: p.contains(document.activeElement) } : null; })()`);

    test('opens with Alt+Down on the field\'s date and takes the keys of the window\'s popup', async () => {
        await open();
        await page.click('#CycleEdit', { x: 0.05 });
        await page.press('ArrowDown', 1);
        assert.deepEqual(await popupState(), { title: 'May 2000', current: '1', focused: true });
        // For assistive technology: a dialog named by its month, and the current day, named by
        // its date with its weekday, the active option of a list that holds nothing else (no
        // table, no column header, no other day that a new month would have read out).
        assert.deepEqual(await page.eval(`(() => { const p = document.querySelector('.calpop');
            return [p.getAttribute('role'), document.getElementById(p.getAttribute('aria-labelledby')).textContent,
                    document.activeElement === p.querySelector('[role=listbox]')]; })()`),
                         ['dialog', 'May 2000', true]);
        // An independent name of the day: the browser's own, in English.
        const spoken = (d) => d.toLocaleString('en-US', { weekday: 'long', month: 'long', day: 'numeric', year: 'numeric', timeZone: 'UTC' });
        // The active option, once it names the day expected (it is made active a frame after the
        // move), and what else the list holds for assistive technology.
        const heard = async (day) => {
            const activeName = `(() => { const id = document.activeElement.getAttribute('aria-activedescendant');
                const active = id && document.getElementById(id); return active && active.getAttribute('aria-label'); })()`;
            await page.waitUntil(`${activeName} === ${JSON.stringify(day)}`, 2000).catch(() => {});
            await page.send('Accessibility.enable');
            const { nodes } = await page.send('Accessibility.getFullAXTree');
            await page.send('Accessibility.disable');
            const shown = nodes.filter((n) => !n.ignored);
            return {
                active: await page.eval(activeName),
                options: shown.filter((n) => n.role?.value === 'option').map((n) => n.name?.value),
                roles: [...new Set(shown.filter((n) => ['grid', 'gridcell', 'columnheader', 'table', 'cell'].includes(n.role?.value))
                    .map((n) => n.role.value))],
            };
        };
        assert.deepEqual(await heard('Monday, May 1, 2000'), { active: 'Monday, May 1, 2000', options: ['Monday, May 1, 2000'], roles: [] });
        // Page Down: a month of the shown month's length on; Right: a day; Down: a week;
        // Home: a year on; End: a year back; Page Up: the previous month's length back.
        let date = new Date(Date.UTC(2000, 4, 1));
        const steps = [
            ['PageDown', (d) => plusDays(d, monthLength(d.getUTCFullYear(), d.getUTCMonth() + 1))],
            ['ArrowRight', (d) => plusDays(d, 1)],
            ['ArrowDown', (d) => plusDays(d, 7)],
            ['ArrowUp', (d) => plusDays(d, -7)],
            ['ArrowLeft', (d) => plusDays(d, -1)],
            ['ArrowLeft', (d) => plusDays(d, -1)],
            ['Home', (d) => new Date(Date.UTC(d.getUTCFullYear() + 1, d.getUTCMonth(), d.getUTCDate()))],
            ['End', (d) => new Date(Date.UTC(d.getUTCFullYear() - 1, d.getUTCMonth(), d.getUTCDate()))],
            ['End', (d) => new Date(Date.UTC(d.getUTCFullYear() - 1, d.getUTCMonth(), d.getUTCDate()))],
            ['PageUp', (d) => plusDays(d, -monthLength(d.getUTCFullYear(), d.getUTCMonth()))],
        ];
        for (const [key, move] of steps) {
            await page.press(key);
            date = move(date);
            const state = await popupState();
            const month = date.toLocaleString('en-US', { month: 'long', timeZone: 'UTC' });
            assert.deepEqual(state, { title: `${month} ${date.getUTCFullYear()}`, current: String(date.getUTCDate()), focused: true },
                             `after ${key}`);
            assert.deepEqual(await heard(spoken(date)), { active: spoken(date), options: [spoken(date)], roles: [] }, `after ${key}`);
        }
        await page.press('Enter');
        assert.equal(await popupState(), null);
        assert.equal(await value('CycleEdit'), format(date));
        assert.equal(await focused(), 'CycleEdit');
    });

    test('Escape closes it without writing; its button opens it too', async () => {
        await open();
        await page.click('#TISField .popupbutton');
        assert.deepEqual(await popupState(), { title: 'February 1989', current: '1', focused: true });
        await page.press('ArrowRight');
        await page.press('Escape');
        assert.equal(await popupState(), null);
        assert.equal(await value('TIS'), '02/01/1989');
    });

    test('29 February steps a year to 1 March; a click on a day writes it', async () => {
        await open('?rank=02/29/2000');
        await page.click('#TIGField .popupbutton');
        await page.press('Home');
        assert.deepEqual(await popupState(), { title: 'March 2001', current: '1', focused: true });
        // The 15th of the shown month.
        const cell = await page.eval(`[...document.querySelectorAll('.calpop .cell.day')].find((c) => c.textContent === '15').id`);
        await page.click(`#${cell}`);
        assert.equal(await popupState(), null);
        assert.equal(await value('TIG'), '03/15/2001');
    });

    test('left for another control, it gives the focus back to a field whose text is no date', async () => {
        await open();
        await page.click('#CycleEdit', { x: 0.05 });
        await page.type('13/45');
        await page.click('#CycleEditField .popupbutton');
        assert.equal((await popupState()).focused, true);
        // Below the popup.
        await page.click('#CO');
        assert.equal(await popupState(), null);
        assert.equal(await focused(), 'CycleEdit');
        assert.equal(await value('CycleEdit'), '13/45/2000');
    });

    test('a press on a day and a drag across others write the last; a press on a blank cell writes nothing', async () => {
        await open();
        // May 2000 begins on a Monday: cells 1 to 31 hold the days, 32 to 42 are blank.
        await page.click('#CycleEdit', { x: 0.05 });
        await page.press(' ', 1);
        const cell = (n) => `.calpop .cell[data-cell="${n}"]`;
        assert.equal(await page.eval(`document.querySelector('${cell(40)}').textContent`), '');
        await page.click(cell(40));
        assert.deepEqual(await popupState(), { title: 'May 2000', current: '1', focused: true });
        await page.drag([cell(3), cell(10), cell(17), cell(18)]);
        assert.equal(await popupState(), null);
        assert.equal(await value('CycleEdit'), '05/18/2000');
    });

    test('Left on day 1 shows the last day of the month before; Enter on the same date changes nothing', async () => {
        await open();
        await page.click('#TIGField .popupbutton');
        await page.press('ArrowLeft');
        assert.deepEqual(await popupState(), { title: 'November 1996', current: '30', focused: true });
        await page.press('ArrowRight');
        await page.press('Enter');
        assert.equal(await value('TIG'), '12/01/1996');
    });

    test('an invalid text opens it on today', async () => {
        await open();
        await page.click('#CycleEdit', { x: 0.05 });
        await page.type('13/45');
        await page.click('#CycleEditField .popupbutton');
        const now = await page.eval('(() => { const d = new Date(); return [d.getFullYear(), d.getMonth(), d.getDate()]; })()');
        const state = await popupState();
        const month = new Date(Date.UTC(now[0], now[1], 1)).toLocaleString('en-US', { month: 'long', timeZone: 'UTC' });
        assert.deepEqual(state, { title: `${month} ${now[0]}`, current: String(now[2]), focused: true });
    });
});

describe('the link form', () => {
    test('query parameters with the command line\'s names fill the fields and compute at once', async () => {
        const example = examples[4];
        const query = options.map((name, i) => `${name}=${encodeURIComponent(example.fields[i])}`).join('&');
        await open(`?${query}&ratings=${example.ratings}`);
        assert.deepEqual(await page.eval(resultTextsScript), example.texts);
        assert.equal(await page.eval(resultLinesScript), nativeOutput(example));
        assert.deepEqual(await page.eval(`[...document.querySelectorAll('input[type=radio]:checked')].map((b) => b.id)`),
                         ['A1', 'B1']);
    });

    test('a plus sign stays a plus sign, a later parameter wins and a stray percent stays', async () => {
        await open('?cutoff=5&cutoff=1e+2&msm=%zz');
        assert.equal(await value('CO'), '1e+2');
        assert.equal(await value('MSM'), '%zz');
        assert.deepEqual(await page.eval(resultTextsScript), ['0.00', '0.00', '22.67', '20.50', '43.17', '56.83', '28.42']);
    });

    test('a separator given in the link reads the dates', async () => {
        await open('?delimiter=.&cycle=09.30.2003&service=09.16.1975&rank=01.15.1999&grade=8&msm=4&cm=2&am=1&ratings=5555555555');
        assert.deepEqual(await page.eval(resultTextsScript), examples[2].texts);
    });

    test('works from file:// with no server', async () => {
        await page.send('Emulation.setDeviceMetricsOverride', { width: 1024, height: 768, deviceScaleFactor: 1, mobile: false });
        await page.goto(`file://${path.join(site, 'index.html')}?grade=6&cycle=03/31/2001&service=06/20/1985&rank=09/15/1998&ratings=1100000000&cutoff=250.01`);
        await page.waitUntil(`document.documentElement.dataset.engine === 'ready'`);
        assert.deepEqual(await page.eval(resultTextsScript), examples[4].texts);
    });
});

describe('the page\'s engine module', () => {
    test('answers the generated cases byte for byte as the native tallix-points --batch', async () => {
        const cases = execFileSync(caseGenerator, ['20000', '20261223'], { maxBuffer: 1 << 28 });
        const expected = execFileSync(nativePoints, ['--batch'], { input: cases, maxBuffer: 1 << 28 });
        await open();
        // A module of its own, beside the page's, with the slash as separator.
        await page.eval(`(window.testEngine = createTallixEngine().then((m) => { m._tallix_set_delimiter(47); return m; }))
            .then(() => true)`);
        // Whole lines, a few thousand at a time, as bytes: the cases hold bytes that are no UTF-8.
        const lines = [];
        for (let start = 0; start < cases.length;) {
            let end = cases.indexOf(10, Math.min(start + 300000, cases.length - 1));
            end = end < 0 ? cases.length : end + 1;
            const answered = await page.eval(`window.testEngine.then((m) => {
                const bytes = Uint8Array.from(atob('${cases.subarray(start, end).toString('base64')}'), (c) => c.charCodeAt(0));
                const out = [];
                for (let at = 0; at < bytes.length;) {
                    let stop = bytes.indexOf(10, at);
                    if (stop < 0)
                        stop = bytes.length;
                    const line = bytes.subarray(at, stop);
                    const input = m._malloc(line.length + 1);
                    m.HEAPU8.set(line, input);
                    const result = m._tallix_compute(input, line.length);
                    m._free(input);
                    out.push(...m.HEAPU8.subarray(result, result + m._tallix_result_size()), 10);
                    at = stop + 1;
                }
                let text = '';
                for (let i = 0; i < out.length; i += 8192)
                    text += String.fromCharCode(...out.slice(i, i + 8192));
                return btoa(text);
            })`);
            lines.push(Buffer.from(answered, 'base64'));
            start = end;
        }
        const actual = Buffer.concat(lines);
        assert.equal(actual.toString('latin1').split('\n').length, 20001);
        assert.ok(actual.equals(expected), 'the page\'s module answers differently from the native program');
    });
});

describe('the page', () => {
    test('requests only its own files and stores nothing', async () => {
        const requested = [];
        await page.send('Network.enable');
        const stop = page.on('Network.requestWillBeSent', (event) => requested.push(event.request.url));
        await open('?cutoff=250');
        await page.click('#Compute');
        await page.click('#CycleEditField .popupbutton');
        await page.press('Escape');
        await page.press('h', 1);
        await page.press('End');
        await page.press('Enter');
        assert.equal(await page.eval(`document.getElementById('frmAbout').open`), true);
        await page.press('Enter');
        stop();
        await page.send('Network.disable');
        const files = new Set(siteFiles());
        for (const url of requested) {
            assert.ok(url.startsWith(`${origin}/`), `request to ${url}`);
            assert.ok(files.has(new URL(url).pathname.slice(1)), `request for ${url}, not a file of the page`);
        }
        assert.equal(await page.eval('document.cookie'), '');
        assert.equal(await page.eval('localStorage.length + sessionStorage.length'), 0);
        const { cookies } = await page.send('Network.getCookies', { urls: [origin] });
        assert.equal(cookies.length, 0);
    });

    test('shows a figure wider than its box whole, its caption moved before it', async () => {
        await open('?cycle=09/30/2003&service=09/16/1975&rank=01/15/1999&grade=8&msm=4&cm=2&am=1&ratings=5555555555&cutoff=-1000.5');
        assert.equal(await page.eval(`document.getElementById('PNLabel').textContent`), '-1214.00');
        const boxes = await page.eval(`${JSON.stringify(resultRows)}.map(([c, v]) => {
            const caption = document.getElementById(c).getBoundingClientRect();
            const box = document.getElementById(v).getBoundingClientRect();
            const figure = document.getElementById(v).firstElementChild.getBoundingClientRect();
            return { id: v, captionRight: caption.right, figureLeft: figure.left, figureRight: figure.right,
                     boxRight: box.right, clip: getComputedStyle(document.getElementById(v)).overflow };
        })`);
        for (const box of boxes) {
            assert.ok(box.captionRight < box.figureLeft, `${box.id}: caption over the figure`);
            assert.ok(Math.abs(box.figureRight - box.boxRight) < 0.5, `${box.id}: not right-aligned`);
            assert.equal(box.clip, 'visible', box.id);
        }
    });

    test('fits 360 CSS pixels without horizontal scrolling', async () => {
        await open('', { width: 360, height: 740 });
        // The page is taller than the screen: a vertical scroll bar takes its width, and what
        // is left must hold everything, with no horizontal bar taking height.
        const view = await page.eval(`({ scrollWidth: document.documentElement.scrollWidth,
            clientWidth: document.documentElement.clientWidth, clientHeight: document.documentElement.clientHeight,
            innerHeight: window.innerHeight })`);
        assert.ok(view.scrollWidth <= view.clientWidth, `scroll width ${view.scrollWidth} over ${view.clientWidth}`);
        assert.equal(view.clientHeight, view.innerHeight, 'a horizontal scroll bar takes height');
        await page.screenshot(path.join(root, 'build-web', 'page-360.png'));
        // Every control lies inside the width.
        const outside = await page.eval(`[...document.querySelectorAll('input, button, label, legend, .value, .caption, [role=menuitem]')]
            .filter((e) => { const r = e.getBoundingClientRect();
                             return r.width > 0 && (r.left < 0 || r.right > document.documentElement.clientWidth); })
            .map((e) => e.id || e.textContent)`);
        assert.deepEqual(outside, []);
        // The About box inside the width, and its texts inside the box.
        await page.press('h', 1);
        await page.press('End');
        await page.press('Enter');
        const aboutOutside = await page.eval(`(() => { const box = document.getElementById('frmAbout').getBoundingClientRect();
            const outside = box.left < 0 || box.right > document.documentElement.clientWidth ? ['frmAbout'] : [];
            return outside.concat([...document.querySelectorAll('#AboutClient > *')]
                .filter((e) => { const r = e.getBoundingClientRect(); return r.left < box.left || r.right > box.right; })
                .map((e) => e.id)); })()`);
        assert.deepEqual(aboutOutside, []);
        await page.press('Enter');
    });

    test('in a language with another separator writes and reads the dates with it', async () => {
        const p = await browser.newPage();
        try {
            const { userAgent } = await p.send('Browser.getVersion');
            await p.send('Emulation.setUserAgentOverride', { userAgent, acceptLanguage: 'de-DE' });
            await p.send('Emulation.setLocaleOverride', { locale: 'de-DE' });
            await p.goto(`${origin}/index.html`);
            await p.waitUntil(`document.documentElement.dataset.engine === 'ready'`);
            assert.deepEqual(await p.eval(`['CycleEdit', 'TIS', 'TIG'].map((id) => document.getElementById(id).value)`),
                             ['05.01.2000', '02.01.1989', '12.01.1996']);
            await p.click('#Compute');
            assert.deepEqual(await p.eval(resultTextsScript), examples[0].texts);
            // The full stop moves on to the next part; the slash is no separator here.
            await p.click('#CycleEdit', { x: 0.05 });
            await p.type('06/.15');
            assert.equal(await p.eval(`document.getElementById('CycleEdit').value`), '06.15.2000');
        } finally {
            await p.close();
        }
    });
});
