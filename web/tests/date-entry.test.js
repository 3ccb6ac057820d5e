// The page's date field and calendar replay the key and mouse sequences of the window's
// (widgets/tests/date-entry-sequences.json, which the window's QtTest replays too) with real key
// and mouse events in Debian's headless Chromium, and end where each row says.
//
//   node web/tests/date-entry.test.js      (after web/build.sh)
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, describe, test } = require('node:test');
const { openSite } = require('./browser.js');

const root = path.join(__dirname, '..', '..');
const site = path.join(root, 'build-web', 'site');
const table = JSON.parse(fs.readFileSync(path.join(root, 'widgets', 'tests', 'date-entry-sequences.json'), 'utf8'));

let session;
let origin;
let browser;
let page;

before(async () => {
    session = await openSite(site);
    ({ origin, browser, page } = session);
    await page.send('Emulation.setDeviceMetricsOverride', { width: 1024, height: 768, deviceScaleFactor: 1, mobile: false });
});

after(async () => {
    if (session)
        await session.close();
});

const field = 'CycleEdit';
// Another control, where the focus is before a sequence enters the field.
const other = 'PG';

// The modifiers of a step as the DevTools protocol counts them: 1 Alt, 2 Ctrl, 8 Shift.
const modifiersOf = (step) => (step.alt ? 1 : 0) | (step.ctrl ? 2 : 0) | (step.shift ? 8 : 0);

// The point of the field at a caret offset: the edge before that character, a pixel on, by the
// input's own font, border and padding.
async function caretPoint(offset) {
    return page.eval(`(() => {
        const input = document.getElementById(${JSON.stringify(field)});
        const style = getComputedStyle(input);
        const context = document.createElement('canvas').getContext('2d');
        context.font = style.font;
        const box = input.getBoundingClientRect();
        const x = box.left + input.clientLeft + parseFloat(style.paddingLeft)
            + context.measureText(input.value.slice(0, ${offset})).width - input.scrollLeft + 1;
        return { x, y: box.top + box.height / 2 };
    })()`);
}

async function mouse(type, point, buttons) {
    await page.send('Input.dispatchMouseEvent', { type, button: 'left', buttons, clickCount: 1, ...point });
}

async function drag(from, to) {
    const start = await caretPoint(from);
    const end = await caretPoint(to);
    await page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', ...start });
    await mouse('mousePressed', start, 1);
    await mouse('mouseMoved', { x: (start.x + end.x) / 2, y: start.y }, 1);
    await mouse('mouseMoved', end, 1);
    await mouse('mouseReleased', end, 0);
}

// The CSS point of the popup pixel that a press step names: on the area of a button or of a day
// as the page lays it out, at its left or top edge, its middle, or its right or bottom edge
// (the pixel just outside the area); in the middle of that pixel of the popup's own, which is
// --u CSS pixels wide.
async function pressPoint(step) {
    return page.eval(`(() => {
        const step = ${JSON.stringify(step)};
        const popup = [...document.querySelectorAll('.calpop')].find((p) => !p.hidden);
        const element = typeof step.press === 'number'
            ? [...popup.querySelectorAll('.cell.day')].find((c) => c.textContent === String(step.press))
            : popup.querySelector('.step.' + step.press);
        if (!element)
            return null;
        const probe = document.createElement('div');
        probe.style.cssText = 'position: absolute; width: var(--u); height: 0';
        popup.appendChild(probe);
        const u = probe.getBoundingClientRect().width;
        probe.remove();
        const box = element.getBoundingClientRect();
        const at = (name, start, end, before, after) => name === before ? start + u / 2
            : name === after ? end + u / 2
            : name === 'middle' ? start + Math.floor((end - start) / u / 2) * u + u / 2 : null;
        const x = at(step.x || 'middle', box.left, box.right, 'left', 'right');
        const y = at(step.y || 'middle', box.top, box.bottom, 'top', 'bottom');
        return x === null || y === null ? null : { x, y };
    })()`);
}

// The state that a row's expectations name.
const stateScript = `(() => {
    const input = document.getElementById(${JSON.stringify(field)});
    const popup = [...document.querySelectorAll('.calpop')].find((p) => !p.hidden);
    const today = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return {
        text: input.value,
        selection: [input.selectionStart, input.selectionEnd],
        popup: popup ? { title: popup.querySelector('.caltitle').textContent,
                         current: popup.querySelector('.cell.current').getAttribute('aria-label') } : null,
        today: two(today.getMonth() + 1) + '/' + two(today.getDate()) + '/' + String(today.getFullYear()).padStart(4, '0'),
    };
})()`;

// The named parts of the state, 'today' read as the clock's date.
function picked(state, expected) {
    const shown = {};
    for (const name of Object.keys(expected)) {
        if (name === 'popup' && state.popup && expected.popup) {
            shown.popup = {};
            for (const part of Object.keys(expected.popup))
                shown.popup[part] = state.popup[part] === state.today && expected.popup[part] === 'today' ? 'today' : state.popup[part];
        } else {
            shown[name] = state[name];
        }
    }
    return shown;
}

// Waits, with a deadline, for the state to be the expected one, then compares.
async function expectState(expected, where) {
    const end = Date.now() + 5000;
    let shown;
    for (;;) {
        shown = picked(await page.eval(stateScript), expected);
        if (JSON.stringify(shown) === JSON.stringify(expected) || Date.now() > end)
            break;
        await new Promise((resolve) => setTimeout(resolve, 20));
    }
    assert.deepEqual(shown, expected, where);
}

// The clipboard filled as a user fills it: the text typed into another field, selected and
// copied; a paste there shows that it holds the text.
async function fillClipboard(text) {
    await page.eval(`document.getElementById(${JSON.stringify(other)}).focus()`);
    await page.press('a', 2);
    await page.type(text);
    await page.press('a', 2);
    await page.press('c', 2);
    await page.press('Delete');
    await page.press('v', 2);
    assert.equal(await page.eval(`document.getElementById(${JSON.stringify(other)}).value`), text);
}

async function replay(sequence) {
    // The link's separator stands for the user's regional one, as the window's settings.
    const query = sequence.delimiter ? `?delimiter=${encodeURIComponent(sequence.delimiter)}` : '';
    await page.goto(`${origin}/index.html${query}`);
    await page.waitUntil(`document.documentElement.dataset.engine === 'ready'`);
    await page.eval(`document.getElementById(${JSON.stringify(field)}).value = ${JSON.stringify(sequence.text)}`);
    if (sequence.clipboard !== undefined)
        await fillClipboard(sequence.clipboard);
    await page.eval(`document.getElementById(${JSON.stringify(other)}).focus()`);
    if ((sequence.enter || 'focus') === 'focus')
        await page.eval(`document.getElementById(${JSON.stringify(field)}).focus()`);
    for (const [i, step] of sequence.steps.entries()) {
        const where = `step ${i + 1} of "${sequence.name}": ${JSON.stringify(step)}`;
        if (step.type !== undefined) {
            await page.type(step.type);
        } else if (step.key !== undefined) {
            for (let n = 0; n < (step.repeat || 1); n++)
                await page.press(step.key, modifiersOf(step));
        } else if (step.click !== undefined) {
            await drag(step.click, step.click);
        } else if (step.drag !== undefined) {
            await drag(step.drag[0], step.drag[1]);
        } else if (step.open) {
            await page.press('ArrowDown', 1);
            await page.waitUntil(`[...document.querySelectorAll('.calpop')].some((p) => !p.hidden)`);
        } else if (step.day !== undefined) {
            const cell = await page.eval(`(() => {
                const popup = [...document.querySelectorAll('.calpop')].find((p) => !p.hidden);
                const cell = [...popup.querySelectorAll('.cell.day')].find((c) => c.textContent === ${JSON.stringify(String(step.day))});
                return '#' + cell.id; })()`);
            await page.click(cell);
        } else if (step.dragDays !== undefined) {
            const cells = await page.eval(`(() => {
                const popup = [...document.querySelectorAll('.calpop')].find((p) => !p.hidden);
                return ${JSON.stringify(step.dragDays.map(String))}.map((day) =>
                    '#' + [...popup.querySelectorAll('.cell.day')].find((c) => c.textContent === day).id); })()`);
            await page.drag(cells);
        } else if (step.button !== undefined) {
            const id = await page.eval(`[...document.querySelectorAll('.calpop')].find((p) => !p.hidden).id`);
            await page.click(`#${id} .step.${step.button}`);
        } else if (step.press !== undefined) {
            const point = await pressPoint(step);
            assert.ok(point, `no such point: ${where}`);
            await page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', ...point });
            await mouse('mousePressed', point, 1);
            await mouse('mouseReleased', point, 0);
        } else if (step.expect !== undefined) {
            await expectState(step.expect, where);
        } else {
            assert.fail(`unknown step: ${where}`);
        }
    }
}

describe('the window\'s date entry sequences', () => {
    for (const sequence of table.sequences)
        test(sequence.name, () => replay(sequence));
});
