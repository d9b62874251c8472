// Writes a file of the browser page made small for the site: a page's comments and the
// indentation of its lines dropped, its inline scripts through terser and its inline styles
// without the blanks around their punctuation; a script through terser. Where terser is not
// installed (scripts/install-deps.sh web), the file is copied as it is.
//
// Usage: node cmake/minify_page.js IN OUT
'use strict';

const fs = require('node:fs');

const [source, target] = process.argv.slice(2);
if (!source || !target) {
  console.error('usage: node minify_page.js IN OUT');
  process.exit(2);
}
let terser = null;
try {
  terser = require('terser');
} catch (error) {
  console.warn(`minify_page: no terser (${error.code}): ${source} copied as it is`);
}
const options = { compress: true, mangle: true, ecma: 2020 };

// Blanks around the punctuation of CSS rules; a blank before a colon may be a descendant
// selector's (`a :hover`), so only the one after it goes.
function smallStyle(css) {
  return css.replace(/\/\*[^]*?\*\//g, '').replace(/\s+/g, ' ').replace(/\s*([{};,])\s*/g, '$1')
    .replace(/:\s+/g, ':').trim();
}

async function smallPage(html) {
  const parts = html.split(/(<script>[^]*?<\/script>|<style>[^]*?<\/style>|<pre[^>]*>[^]*?<\/pre>)/);
  for (let i = 0; i < parts.length; ++i) {
    const part = parts[i];
    if (i % 2 === 0) {
      // Markup: comments and the indentation of lines (a run of blanks shows as one anyway).
      parts[i] = part.replace(/<!--[^]*?-->/g, '').replace(/\n\s+/g, '\n');
    } else if (part.startsWith('<script>')) {
      parts[i] = `<script>${(await terser.minify(part.slice(8, -9), options)).code}</script>`;
    } else if (part.startsWith('<style>')) {
      parts[i] = `<style>${smallStyle(part.slice(7, -8))}</style>`;
    }
    // A <pre> keeps its blanks.
  }
  return parts.join('');
}

async function main() {
  const text = fs.readFileSync(source, 'utf8');
  let small = text;
  if (terser) small = /\.html?$/.test(source) ? await smallPage(text) : (await terser.minify(text, options)).code;
  fs.writeFileSync(target, small);
}

main().catch((error) => {
  console.error(`minify_page: ${source}: ${error.message}`);
  process.exit(1);
});
