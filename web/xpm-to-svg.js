// Writes an XPM picture of the program's resources as an SVG of the same pixels, the colour of
// its bottom-left pixel left transparent as the desktop's picture buttons leave it.
//
//   node web/xpm-to-svg.js IN.xpm OUT.svg
'use strict';
const fs = require('fs');

const [input, output] = process.argv.slice(2);
if (!input || !output) {
    console.error('usage: node web/xpm-to-svg.js IN.xpm OUT.svg');
    process.exit(2);
}
const strings = [...fs.readFileSync(input, 'latin1').matchAll(/"([^"]*)"/g)].map((m) => m[1]);
const [width, height, colourCount, perPixel] = strings[0].trim().split(/\s+/).map(Number);
if (perPixel !== 1 || strings.length < 1 + colourCount + height) {
    console.error(`${input}: not a one-character-per-pixel XPM`);
    process.exit(1);
}
const colours = new Map();
for (const line of strings.slice(1, 1 + colourCount)) {
    const match = /^(.)\s+c\s+(#[0-9A-Fa-f]{6}|None)$/.exec(line);
    if (!match) {
        console.error(`${input}: unsupported colour line "${line}"`);
        process.exit(1);
    }
    colours.set(match[1], match[2]);
}
const rows = strings.slice(1 + colourCount, 1 + colourCount + height);
const transparent = rows[height - 1][0];
const rects = [];
rows.forEach((row, y) => {
    // One rectangle per run of a colour along a row.
    for (let x = 0; x < width;) {
        let end = x + 1;
        while (end < width && row[end] === row[x])
            end++;
        const colour = colours.get(row[x]);
        if (row[x] !== transparent && colour !== 'None')
            rects.push(`<rect x="${x}" y="${y}" width="${end - x}" height="1" fill="${colour}"/>`);
        x = end;
    }
});
fs.writeFileSync(output,
                 `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}" shape-rendering="crispEdges">\n${rects.join('\n')}\n</svg>\n`);
