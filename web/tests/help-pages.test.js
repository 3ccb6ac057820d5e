// The web copies of the help pages: the parts for the desktop alone left out, the web's own
// wording put in, and a page whose marks cannot be read refused rather than half copied.
//
//   node web/tests/help-pages.test.js
'use strict';
const assert = require('node:assert/strict');
const { test } = require('node:test');
const { forWeb } = require('../help-pages.js');

test('the web copy of a page', () => {
    const cases = [
        ['unmarked', '<p>Same <b>text</b>.</p>', '<p>Same <b>text</b>.</p>'],
        ['an item', '<ul><li>A</li><li class="desktop"><b>B</b> b</li><li>C</li></ul>',
            '<ul><li>A</li><li>C</li></ul>'],
        ['a replacement', '<li>x<span class="desktop">, y\nand z</span><!--web: and y-->.</li>',
            '<li>x and y.</li>'],
        ['two in a line', '<span class="desktop">a</span>b<span class="desktop">c</span>', 'b'],
        ['other comments kept', '<!-- a note --><p>t</p>', '<!-- a note --><p>t</p>'],
    ];
    for (const [what, page, expected] of cases)
        assert.equal(forWeb(page, 'page.html'), expected, what);
});

test('marks that cannot be read are refused', () => {
    for (const [what, page] of [
        ['nested', '<span class="desktop">a <span>b</span> c</span>'],
        ['not closed', '<li class="desktop">a'],
        ['comment not closed', '<p>a<!--web: b</p>'],
    ])
        assert.throws(() => forWeb(page, 'page.html'), /page\.html/, what);
});
