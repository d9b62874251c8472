// Writes a file of the browser page into the site. With --small, made small: a page's comments
// and the indentation of its lines dropped, its inline scripts through terser and its inline
// styles without the blanks around their punctuation; a script through terser (where terser is
// not installed, scripts/install-deps.sh web, it is left as it is). With --stamp, every
// @TORVA_BUILD@ in it becomes the digest of the files named after it.
//
// Usage: node cmake/minify_page.js IN OUT [--small] [--stamp FILE...]
'use strict';

const crypto = require('node:crypto');
const fs = require('node:fs');

const [source, target, ...rest] = process.argv.slice(2);
if (!source || !target) {
  console.error('usage: node minify_page.js IN OUT [--small] [--stamp FILE...]');
  process.exit(2);
}
const small = rest.includes('--small');
const stamped = rest.includes('--stamp') ? rest.slice(rest.indexOf('--stamp') + 1) : [];
let terser = null;
try {
  if (small) terser = require('terser');
} catch (error) {
  console.warn(`minify_page: no terser (${error.code}): ${source} is not made small`);
}

// The digest of the files' names and contents, in the order of their names.
function digestOf(files) {
  const whole = crypto.createHash('sha256');
  for (const file of [...files].sort()) {
    whole.update(`${file.split('/').pop()} ${crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex')}\n`);
  }
  return whole.digest('hex').slice(0, 16);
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
  let text = fs.readFileSync(source, 'utf8');
  if (stamped.length) text = text.replaceAll('@TORVA_BUILD@', digestOf(stamped));
  if (terser) text = /\.html?$/.test(source) ? await smallPage(text) : (await terser.minify(text, options)).code;
  fs.writeFileSync(target, text);
}

main().catch((error) => {
  console.error(`minify_page: ${source}: ${error.message}`);
  process.exit(1);
});
