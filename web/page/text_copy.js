// The text copy for screen readers. The screen is read as blocks: each open window's visible
// inside, and the backdrop around them, without their frames; a window whose text stands in
// columns (a list beside a verdict) gives a block per column. The top window is a region of its
// own with its heading and its highlighted entry marked, then the line at the cursor, then every
// block in reading order. At each key wait what changed in any block is announced, in reading
// order.
import { $, M } from './state.js';
import { openWindows, screenCells, screenRows } from './screen.js';

let windowRegion;
let windowHeading;
let windowText;
let cursorLine;
let screenText;
let announcer;
const HIGHLIGHT = 4;  // the menus' bar: red behind the entry
const GUTTER = 3;  // blank columns that part two columns of text
// Box-drawing characters: frames, never read.
const isFrame = (ch) => ch >= '\u2500' && ch <= '\u257f';
// The screen's way of writing a power of ten, 10~² (a tilde before the superscript two),
// read as the superscripts it stands for.
const spoken = (line) => line.replace(/~²/g, '⁻²');
let said = null;  // what stood at the last announcement
let shown = null;
// What each block showed at the announcements so far: its cells' characters by position,
// kept while the block's window is open (covered cells keep theirs).
let heard = new Map();

// The screen as cells: rows of { ch, background }, the open windows (bottom first), the cursor.
function readScreen() {
  const rows = screenRows().slice(0, 25).map((row) => [...row]);
  const cells = screenCells();
  const grid = rows.map((row, r) => row.map((ch, c) => ({ ch, background: (cells[(r * 80 + c) * 2 + 1] >> 4) & 7 })));
  const boxes = [];
  for (const [left, top, right, bottom] of openWindows()) {
    if (right >= left && bottom >= top) boxes.push({ left, top, right, bottom });
  }
  const cursor = M._torva_cursor();
  return { grid, boxes, cursor: { column: cursor >> 8, row: cursor & 255 } };
}
const cellAt = (grid, column, row) => (grid[row - 1] && grid[row - 1][column - 1]) || { ch: ' ', background: 0 };
// The inside of a box: its frame left out when it has one.
function inside(grid, b) {
  const framed = isFrame(cellAt(grid, b.left, b.top).ch) && isFrame(cellAt(grid, b.right, b.bottom).ch);
  return framed ? { left: b.left + 1, top: b.top + 1, right: b.right - 1, bottom: b.bottom - 1 } : b;
}
// The column ranges of an area's text: split at runs of blank columns with text on both
// sides in more than one row.
function columns(chars, area) {
  const width = area.right - area.left + 1;
  const blank = (i) => chars.every((row) => row[i] === ' ');
  const rowsWithText = (from, to) => chars.filter((row) => row.slice(from, to + 1).some((ch) => ch !== ' ')).length;
  const ranges = [];
  let from = 0;
  for (let i = 0; i < width;) {
    if (!blank(i)) { ++i; continue; }
    let end = i;
    while (end < width && blank(end)) ++end;
    if (end - i >= GUTTER && end < width && rowsWithText(from, i - 1) > 1 && rowsWithText(end, width - 1) > 1) {
      ranges.push([from, i - 1]);
      from = end;
    }
    i = end;
  }
  ranges.push([from, width - 1]);
  return ranges;
}
// A block's lines: the text of one column range, row by row, with its cells' places;
// the indentation every line shares, and the blank lines above and below, dropped.
function blockLines(chars, area, range) {
  const out = chars.map((row, i) => {
    const text = row.slice(range[0], range[1] + 1).join('').replace(/\s+$/, '');
    return { row: area.top + i, left: area.left + range[0], text };
  });
  const indent = Math.min(...out.filter((l) => l.text.trim()).map((l) => l.text.length - l.text.trimStart().length));
  if (Number.isFinite(indent)) for (const l of out) { l.text = l.text.slice(indent); l.left += indent; }
  while (out.length && !out[0].text.trim()) out.shift();
  while (out.length && !out[out.length - 1].text.trim()) out.pop();
  // One blank line at most between two lines of text.
  const kept = out.filter((l, i) => l.text.trim() || (i > 0 && out[i - 1].text.trim()));
  for (const l of kept) l.spoken = spoken(l.text);
  return kept;
}
// The heading of a block: a line over a line of dashes, else its first line.
function heading(lines) {
  for (let i = 0; i + 1 < lines.length; ++i) {
    const title = lines[i].text.trim();
    const under = lines[i + 1].text.trim();
    const column = (l) => l.left + l.text.length - l.text.trimStart().length;
    if (title && /^-+$/.test(under) && under.length === title.length && column(lines[i]) === column(lines[i + 1])) {
      return spoken(title);
    }
  }
  return spoken((lines.find((l) => l.text.trim()) || { text: '' }).text.trim());
}
// The highlighted entry in an area: the run of cells on the menu bar's colour.
function highlighted(grid, area, visible) {
  for (let row = area.top; row <= area.bottom; ++row) {
    let run = '';
    for (let column = area.left; column <= area.right + 1; ++column) {
      const cell = column <= area.right && visible(column, row) ? cellAt(grid, column, row) : null;
      if (cell && cell.background === HIGHLIGHT) {
        run += cell.ch;
      } else if (run.trim()) {
        return { row, text: spoken(run.trim()) };
      } else {
        run = '';
      }
    }
  }
  return null;
}
function snapshot() {
  if (M._torva_graphics_mode()) {
    const words = M.UTF8ToString(M._torva_graphics_texts()).split('\n').filter((l) => l.trim());
    return { graphics: true, words, key: words.join('\n') };
  }
  const { grid, boxes, cursor } = readScreen();
  // Which window each cell shows: the top one covering it (-1, the backdrop).
  const owner = Array.from({ length: 25 }, () => new Array(80).fill(-1));
  boxes.forEach((b, i) => {
    for (let row = Math.max(1, b.top); row <= Math.min(25, b.bottom); ++row) {
      for (let column = Math.max(1, b.left); column <= Math.min(80, b.right); ++column) owner[row - 1][column - 1] = i;
    }
  });
  const blocks = [];
  let top = null;
  let mark = null;
  for (let i = -1; i < boxes.length; ++i) {
    const area = i < 0 ? { left: 1, top: 1, right: 80, bottom: 25 } : inside(grid, boxes[i]);
    const visible = (column, row) => owner[row - 1] && owner[row - 1][column - 1] === i;
    const chars = [];
    for (let row = area.top; row <= area.bottom; ++row) {
      const line = [];
      for (let column = area.left; column <= area.right; ++column) {
        const ch = visible(column, row) ? cellAt(grid, column, row).ch : ' ';
        line.push(isFrame(ch) ? ' ' : ch);
      }
      chars.push(line);
    }
    const key = i < 0 ? 'backdrop' : `${i}:${boxes[i].left},${boxes[i].top},${boxes[i].right},${boxes[i].bottom}`;
    // The backdrop's rows are bars of their own (the title, the keys' legend): never columns.
    const ranges = i < 0 ? [[0, area.right - area.left]] : columns(chars, area);
    const parts = ranges.map((range) => blockLines(chars, area, range)).filter((l) => l.length);
    const all = parts.flat();
    const block = { key, lines: all, parts, heading: heading(all), window: i >= 0 };
    if (i === boxes.length - 1 && i >= 0) {
      top = block;
      mark = highlighted(grid, area, visible);
    }
    if (all.length) blocks.push(block);
    else if (block === top) blocks.push(block);
  }
  // Reading order: by the first row each block shows, then its column.
  const at = (b) => (b.lines.length ? [b.lines[0].row, b.lines[0].left] : [99, 0]);
  blocks.sort((a, b) => at(a)[0] - at(b)[0] || at(a)[1] - at(b)[1]);
  // The prompt and what is typed: the cursor's row, inside the top window when it is there;
  // in a menu, the highlighted entry (the cursor rests on the menu's last row).
  const lineInput = M._torva_line_input() === 1;
  let atCursor = '';
  if (mark && !lineInput) {
    atCursor = mark.text;
  } else if (cursor.row >= 1 && cursor.row <= 25 && cursor.column >= 1 && cursor.column <= 80) {
    const which = owner[cursor.row - 1][cursor.column - 1];
    const area = which < 0 ? { left: 1, right: 80 } : inside(grid, boxes[which]);
    for (let column = area.left; column <= area.right; ++column) {
      const ch = owner[cursor.row - 1][column - 1] === which ? cellAt(grid, column, cursor.row).ch : ' ';
      atCursor += isFrame(ch) ? ' ' : ch;
    }
    atCursor = spoken(atCursor.trim());
  }
  return {
    graphics: false, blocks, top, mark, atCursor, lineInput,
    open: ['backdrop', ...boxes.map((b, i) => `${i}:${b.left},${b.top},${b.right},${b.bottom}`)],
    heading: top ? top.heading : '',
    key: JSON.stringify([blocks.map((b) => [b.key, b.parts.map((p) => p.map((l) => l.text))]), mark, atCursor]),
  };
}
// Rows of a <pre> as one element each, changed in place.
function showLines(pre, text, markText) {
  while (pre.children.length > text.length) pre.lastChild.remove();
  text.forEach((line, i) => {
    let row = pre.children[i];
    if (!row) {
      row = document.createElement('span');
      row.className = 'row';
      pre.append(row);
    }
    const content = `${line}\n`;
    const marked = markText && line.includes(markText) ? markText : null;
    if (row.dataset.text === content && (row.dataset.mark || null) === marked) return;
    row.dataset.text = content;
    if (marked) row.dataset.mark = marked; else delete row.dataset.mark;
    row.replaceChildren();
    if (marked) {
      const at = line.indexOf(marked);
      const entry = document.createElement('mark');
      entry.setAttribute('aria-current', 'true');
      entry.textContent = marked;
      row.append(line.slice(0, at), entry, `${line.slice(at + marked.length)}\n`);
    } else {
      row.textContent = content;
    }
  });
}
// The blocks under "The screen", one element each (a heading where the block has one, and
// its lines), kept in place while their text stays.
function showBlocks(list) {
  const wanted = list.map((b) => ({ id: b.key, heading: b.window ? b.heading : '', parts: b.parts.map((p) => p.map((l) => l.spoken)) }));
  while (screenText.children.length > wanted.length) screenText.lastChild.remove();
  wanted.forEach((w, i) => {
    let element = screenText.children[i];
    const content = JSON.stringify(w);
    if (element && element.dataset.content === content) return;
    if (!element) {
      element = document.createElement('div');
      element.className = 'copy-block';
      screenText.append(element);
    }
    element.dataset.content = content;
    element.replaceChildren();
    if (w.heading) {
      const h = document.createElement('h3');
      h.textContent = w.heading;
      element.append(h);
    }
    for (const part of w.parts) {
      const pre = document.createElement('pre');
      pre.textContent = part.map((l) => `${l}\n`).join('');
      element.append(pre);
    }
  });
}
function show(now) {
  if (now.graphics) {
    windowRegion.hidden = true;
    cursorLine.textContent = '';
    showBlocks([{ key: 'graphics', window: false, heading: '', parts: [['A graphics screen with these words:', ...now.words].map((text) => ({ spoken: text }))] }]);
    return;
  }
  windowRegion.hidden = !now.top;
  if (now.top) {
    windowHeading.textContent = now.top.heading || 'Window';
    const lines = now.top.parts.map((p) => p.map((l) => l.spoken)).reduce((a, p) => (a.length ? [...a, '', ...p] : p), []);
    showLines(windowText, lines, now.mark && now.mark.text);
  }
  const atCursor = now.atCursor ? `At the cursor: ${now.atCursor}` : '';
  if (cursorLine.textContent !== atCursor) cursorLine.textContent = atCursor;
  showBlocks(now.blocks.filter((b) => b !== now.top));
}
const words = (line) => line.replace(/\s+/g, ' ').trim();
// A whole block in words: its heading first, dashes left out.
function wholeBlock(block, mark) {
  const body = block.lines.map((l) => words(l.spoken)).filter((l) => l && l !== block.heading && !/^-+$/.test(l));
  if (!block.window) return body;
  const title = block.heading || 'a window';
  return [/[.!?:]$/.test(title) ? `Window: ${title}` : `Window: ${title}.`, ...body, ...(mark ? [`Highlighted: ${mark.text}.`] : [])];
}
// What changed since the last announcement, in words, block by block in reading order: a new
// top window whole, and in every other block the lines with a character that changed.
function news(before, now) {
  if (now.graphics) {
    const changed = before && before.graphics ? now.words.filter((w) => !before.words.includes(w)) : now.words;
    return before && before.graphics ? changed.join('. ') : `A graphics screen: ${changed.join('. ')}`;
  }
  const fresh = !before || before.graphics;
  const newTop = now.top && (fresh || !before.top || before.top.key !== now.top.key);
  const parts = [];
  for (const block of now.blocks) {
    if (block === now.top && newTop) {
      parts.push(...wholeBlock(block, now.mark));
      continue;
    }
    const old = heard.get(block.key) || new Map();
    const isTop = block === now.top;
    const movedMark = isTop && now.mark && (!before.mark || before.mark.text !== now.mark.text || before.mark.row !== now.mark.row);
    if (movedMark) parts.push(`Highlighted: ${now.mark.text}.`);
    for (const l of block.lines) {
      const changed = [...l.text].some((ch, i) => ch !== ' ' && old.get((l.row << 8) | (l.left + i)) !== ch);
      if (!changed) continue;
      const line = words(l.spoken);
      if (!line || /^-+$/.test(line)) continue;
      if (isTop && now.mark && l.row === now.mark.row && line.includes(now.mark.text)) continue;
      // The typed text echoes on the cursor's row; a screen reader speaks the keys already.
      if (now.lineInput && now.atCursor && words(now.atCursor).includes(line)) continue;
      parts.push(line);
    }
  }
  return parts.join(' ');
}
// Keeps what each block showed: covered cells keep what they showed before.
function remember(now) {
  if (now.graphics) return;
  const next = new Map();
  // A window wholly covered keeps what it showed.
  for (const key of now.open) if (heard.has(key)) next.set(key, heard.get(key));
  for (const block of now.blocks) {
    const seen = new Map(heard.get(block.key) || []);
    for (const l of block.lines) [...l.text].forEach((ch, i) => seen.set((l.row << 8) | (l.left + i), ch));
    next.set(block.key, seen);
  }
  heard = next;
}
function announce(text) {
  if (!text) return;
  // Emptied first, so that the same words said twice are said again.
  announcer.textContent = '';
  setTimeout(() => { announcer.textContent = text; }, 30);
  announced.push(text);
}
// What was announced, for the tests.
export const announced = [];

// Brings the copy in step with the screen; at a key wait (`waiting`), says what changed.
export function updateCopy(waiting) {
  if (!M) return;
  const now = snapshot();
  if (!shown || shown.key !== now.key) {
    show(now);
    shown = now;
  }
  if (waiting) {
    if (!said || said.key !== now.key) announce(news(said, now));
    remember(now);
    said = now;
  }
}

export function setUpTextCopy() {
  windowRegion = $('copy-window');
  windowHeading = $('copy-window-heading');
  windowText = $('copy-window-text');
  cursorLine = $('copy-cursor');
  screenText = $('screen-text');
  announcer = $('announce');
}
