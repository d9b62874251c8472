// Joins the page's ES modules (web/page/) into the one script that follows the module's own
// JavaScript (one request less than a script of its own, and one file for terser to make small).
// The modules run in the order a browser runs them (each after the modules it imports), in one
// strict function, their import declarations dropped and their exports as plain declarations:
// each module's names are the ones it declares and the ones it imports, so joined they mean what
// they meant apart. What would not is refused: a name declared by two modules, a name of
// another module used without its import (it would reach that module's declaration, or hide a
// global of the browser's), imports under another name, default and re-exports, top-level await.
//
// Usage: node cmake/bundle_page.js ENTRY OUT     (acorn from /usr/share/nodejs: NODE_PATH)
'use strict';

const acorn = require('acorn');
const fs = require('node:fs');
const path = require('node:path');

const [entry, target] = process.argv.slice(2);
if (!entry || !target) {
  console.error('usage: node bundle_page.js ENTRY OUT');
  process.exit(2);
}
const faults = [];
const fault = (file, message) => faults.push(`${path.relative(process.cwd(), file)}: ${message}`);
const fail = (file, message) => {
  fault(file, message);
  throw new Error(faults.join('\n'));
};

// The names a declaration's pattern binds.
function bound(pattern, names) {
  switch (pattern.type) {
    case 'Identifier': names.push(pattern.name); break;
    case 'ObjectPattern': for (const p of pattern.properties) bound(p.type === 'RestElement' ? p.argument : p.value, names); break;
    case 'ArrayPattern': for (const p of pattern.elements) if (p) bound(p, names); break;
    case 'RestElement': bound(pattern.argument, names); break;
    case 'AssignmentPattern': bound(pattern.left, names); break;
    default: break;
  }
  return names;
}
function declared(node) {
  if (node.type === 'VariableDeclaration') return node.declarations.flatMap((d) => bound(d.id, []));
  if ((node.type === 'FunctionDeclaration' || node.type === 'ClassDeclaration') && node.id) return [node.id.name];
  return [];
}

// The names a statement list declares in its own block (let, const, class, and functions, which
// strict code scopes to their block).
function blockNames(statements) {
  return statements.flatMap((node) => {
    if (node.type === 'ExportNamedDeclaration' && node.declaration) return declared(node.declaration);
    if (node.type === 'ImportDeclaration') return node.specifiers.map((s) => s.local.name);
    return declared(node);
  });
}

// The names `tree` uses that nothing in it declares: the globals it means, and what it would
// take from another module.
function freeNames(tree, file) {
  const free = new Set();
  const inPattern = (pattern, scopes) => {
    // A binding pattern: its defaults and computed keys are expressions.
    if (!pattern) return;
    if (pattern.type === 'AssignmentPattern') { inPattern(pattern.left, scopes); visit(pattern.right, scopes); }
    else if (pattern.type === 'ObjectPattern') {
      for (const p of pattern.properties) {
        if (p.type === 'RestElement') { inPattern(p.argument, scopes); continue; }
        if (p.computed) visit(p.key, scopes);
        inPattern(p.value, scopes);
      }
    } else if (pattern.type === 'ArrayPattern') { for (const p of pattern.elements) inPattern(p, scopes); }
    else if (pattern.type === 'RestElement') inPattern(pattern.argument, scopes);
    else if (pattern.type !== 'Identifier') visit(pattern, scopes);  // an assignment's target
  };
  const within = (names, scopes) => [new Set(names), ...scopes];
  function visitFunction(node, scopes) {
    const names = node.params.flatMap((p) => bound(p, []));
    if (node.type === 'FunctionExpression' && node.id) names.push(node.id.name);
    const body = node.body.type === 'BlockStatement' ? node.body.body : [];
    const inner = within([...names, ...blockNames(body)], scopes);
    for (const p of node.params) inPattern(p, inner);
    if (node.body.type === 'BlockStatement') for (const statement of body) visit(statement, inner);
    else visit(node.body, inner);
  }
  function visit(node, scopes) {
    if (!node || typeof node.type !== 'string') return;
    switch (node.type) {
      case 'Identifier':
        if (!scopes.some((names) => names.has(node.name))) free.add(node.name);
        return;
      case 'VariableDeclaration':
        if (node.kind === 'var') fail(file, `line ${node.loc.start.line}: var (let and const are joined)`);
        for (const d of node.declarations) { inPattern(d.id, scopes); visit(d.init, scopes); }
        return;
      case 'FunctionDeclaration': case 'FunctionExpression': case 'ArrowFunctionExpression':
        visitFunction(node, scopes);
        return;
      case 'ClassDeclaration': case 'ClassExpression': {
        visit(node.superClass, scopes);
        visit(node.body, node.id ? within([node.id.name], scopes) : scopes);
        return;
      }
      case 'BlockStatement': case 'StaticBlock': {
        const inner = within(blockNames(node.body), scopes);
        for (const statement of node.body) visit(statement, inner);
        return;
      }
      case 'SwitchStatement': {
        visit(node.discriminant, scopes);
        const inner = within(blockNames(node.cases.flatMap((c) => c.consequent)), scopes);
        for (const c of node.cases) { visit(c.test, inner); for (const statement of c.consequent) visit(statement, inner); }
        return;
      }
      case 'ForStatement': case 'ForInStatement': case 'ForOfStatement': {
        const head = node.type === 'ForStatement' ? node.init : node.left;
        const inner = head && head.type === 'VariableDeclaration' ? within(declared(head), scopes) : scopes;
        for (const key of ['init', 'test', 'update', 'left', 'right', 'body']) {
          if (key === 'left' && node.left && node.left.type !== 'VariableDeclaration') inPattern(node.left, inner);
          else visit(node[key], inner);
        }
        return;
      }
      case 'CatchClause':
        visit(node.body, node.param ? within(bound(node.param, []), scopes) : scopes);
        return;
      case 'AssignmentExpression':
        inPattern(node.left, scopes);
        visit(node.right, scopes);
        return;
      case 'MemberExpression':
        visit(node.object, scopes);
        if (node.computed) visit(node.property, scopes);
        return;
      case 'Property': case 'MethodDefinition': case 'PropertyDefinition':
        if (node.computed) visit(node.key, scopes);
        visit(node.value, scopes);
        return;
      case 'LabeledStatement': visit(node.body, scopes); return;
      case 'BreakStatement': case 'ContinueStatement': case 'MetaProperty': case 'ImportDeclaration': return;
      default:
        for (const [key, value] of Object.entries(node)) {
          if (key === 'loc') continue;
          for (const child of Array.isArray(value) ? value : [value]) if (child && typeof child === 'object') visit(child, scopes);
        }
    }
  }
  const top = within(blockNames(tree.body), []);
  for (const statement of tree.body) visit(statement, top);
  return free;
}

// What the module at `file` declares, imports and exports, and its text without import and
// export keywords.
function readModule(file) {
  const source = fs.readFileSync(file, 'utf8');
  const options = { ecmaVersion: 2022, sourceType: 'module', locations: true };
  const tree = acorn.parse(source, options);
  const module = { file, imports: [], declares: [], exports: [], cuts: [] };
  for (const node of tree.body) {
    if (node.type === 'ImportDeclaration') {
      if (!node.source.value.startsWith('./')) fail(file, `imports from ${node.source.value}: only ./ modules are joined`);
      const from = path.join(path.dirname(file), node.source.value);
      for (const s of node.specifiers) {
        if (s.type !== 'ImportSpecifier' || s.imported.name !== s.local.name) {
          fail(file, `line ${node.loc.start.line}: only named imports under their own names are joined`);
        }
        module.imports.push({ name: s.local.name, from });
      }
      module.cuts.push([node.start, node.end]);
    } else if (node.type === 'ExportNamedDeclaration' && node.declaration && !node.source) {
      module.exports.push(...declared(node.declaration));
      module.declares.push(...declared(node.declaration));
      module.cuts.push([node.start, node.declaration.start]);
    } else if (node.type.startsWith('Export')) {
      fail(file, `line ${node.loc.start.line}: only "export" before a declaration is joined`);
    } else {
      module.declares.push(...declared(node));
    }
  }
  // Await outside any function: the joined script is not a module.
  (function walk(node, inFunction) {
    if (!node || typeof node.type !== 'string') return;
    if (!inFunction && (node.type === 'AwaitExpression' || (node.type === 'ForOfStatement' && node.await))) {
      fail(file, `line ${node.loc.start.line}: await at the top level`);
    }
    const inside = inFunction || /Function/.test(node.type);
    for (const value of Object.values(node)) {
      for (const child of Array.isArray(value) ? value : [value]) {
        if (child && typeof child === 'object') walk(child, inside);
      }
    }
  })(tree, false);
  module.free = freeNames(tree, file);
  let text = source;
  for (const [from, to] of module.cuts.sort((a, b) => b[0] - a[0])) text = text.slice(0, from) + text.slice(to);
  module.text = text.trim();
  return module;
}

// The modules from `entry` on, each after those it imports (as a browser evaluates them).
function ordered(first) {
  const modules = new Map();
  const order = [];
  (function visit(file) {
    if (modules.has(file)) return;
    if (!fs.existsSync(file)) fail(file, 'no such module');
    const module = readModule(file);
    modules.set(file, module);
    for (const { from } of module.imports) visit(from);
    order.push(module);
  })(path.resolve(first));
  return order;
}

function check(modules) {
  const owner = new Map();
  for (const m of modules) {
    for (const name of m.declares) {
      if (owner.has(name)) fault(m.file, `declares ${name}, which ${path.basename(owner.get(name).file)} declares too`);
      owner.set(name, m);
    }
  }
  for (const m of modules) {
    for (const { name, from } of m.imports) {
      const source = modules.find((other) => other.file === from);
      if (!source.exports.includes(name)) fault(m.file, `imports ${name}, which ${path.basename(from)} does not export`);
    }
    for (const name of m.free) {
      const other = owner.get(name);
      if (other && other !== m) {
        fault(m.file, `uses ${name} of ${path.basename(other.file)} without importing it`);
      }
    }
  }
}

try {
  const modules = ordered(entry);
  check(modules);
  if (faults.length) throw new Error(faults.join('\n'));
  const parts = modules.map((m) => `// ---- ${path.basename(m.file)}\n${m.text}\n`);
  fs.writeFileSync(target, `// The page's modules, joined by cmake/bundle_page.js.\n(() => {\n'use strict';\n${parts.join('')}})();\n`);
} catch (error) {
  console.error(`bundle_page: ${error.message.replaceAll('\n', '\nbundle_page: ')}`);
  process.exit(1);
}
