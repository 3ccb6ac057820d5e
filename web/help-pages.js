// Copies the desktop program's help pages for the web page, made true of it: an element of
// class "desktop" (a fact of the desktop program only, such as its Exit command) is left out,
// and a comment opened by "web:" gives way to what it holds, the page's own wording. The
// desktop's help viewer shows the pages as they are, where such comments are not shown and the
// class changes nothing.
//
//   node web/help-pages.js FROM-FOLDER TO-FOLDER
'use strict';
const fs = require('node:fs');
const path = require('node:path');

// An element of class desktop up to its own end tag: one of the same name inside it would end
// it early, so forWeb() refuses that rather than leave half of it.
const desktopOnly = /<([a-z][a-z0-9]*)\b[^>]*\bclass="desktop"[^>]*>([\s\S]*?)<\/\1>/g;
const webOnly = /<!--web:([\s\S]*?)-->/g;

function forWeb(html, name) {
    const page = html
        .replace(desktopOnly, (whole, tag, inner) => {
            if (new RegExp(`<${tag}\\b`).test(inner))
                throw new Error(`${name}: a <${tag}> inside a <${tag} class="desktop">`);
            return '';
        })
        .replace(webOnly, (whole, inner) => inner);
    if (/\bclass="desktop"/.test(page) || page.includes('<!--web:'))
        throw new Error(`${name}: a part for one edition only is not closed`);
    return page;
}

function main([from, to]) {
    if (!from || !to) {
        process.stderr.write('usage: node web/help-pages.js FROM-FOLDER TO-FOLDER\n');
        return 2;
    }
    try {
        fs.mkdirSync(to, { recursive: true });
        for (const name of fs.readdirSync(from).filter((file) => file.endsWith('.html')).sort()) {
            const html = fs.readFileSync(path.join(from, name), 'utf8');
            fs.writeFileSync(path.join(to, name), forWeb(html, name));
        }
    } catch (error) {
        process.stderr.write(`help-pages: ${error.message}\n`);
        return 1;
    }
    return 0;
}

if (require.main === module)
    process.exitCode = main(process.argv.slice(2));

module.exports = { forWeb };
