import type { Node as PMNode } from '@tiptap/pm/model';
import { describe, expect, test } from 'vitest';
import {
  block,
  blockquote,
  br,
  code,
  doc,
  em,
  h,
  leaf,
  li,
  link,
  marker,
  ol,
  p,
  pre,
  schema,
  strong,
  table,
  td,
  th,
  tr,
  ul,
} from '../test/builder';
import { markerFreeDocument } from '../syntaxMarkers/stripSyntaxMarkers';
import { editorsForTests, press, select } from '../test/keys';
import { editorToMarkdown } from './conversions';
import { writeMarkdown } from './markdownWriter';

// Documents that reading never produces but editing can: the writer must
// still give Markdown that reads back as the same document.
const cases: [string, PMNode, string][] = [
  ['empty paragraphs write nothing', doc(p(), p('a'), p(), p(), p('b'), p()), 'a\n\nb'],
  ['only empty paragraphs', doc(p(), p()), ''],
  ['hard break at the end of a block is dropped', doc(p('a', br(), br())), 'a'],
  ['hard break inside a paragraph', doc(p('a', br(), 'b')), 'a\\\nb'],
  ['whitespace moves outside emphasis', doc(p('a', strong(' b '), 'c')), 'a **b** c'],
  ['emphasis around whitespace only is dropped', doc(p('a', em('  '), 'b')), 'a  b'],
  ['marked whitespace at the start of a block writes nothing', doc(p(strong('  '), 'x')), 'x'],
  ['strong ending in whitespace at the end of a block', doc(p('a ', strong('b '))), 'a **b**'],
  ['punctuation at the end of strong text moves out', doc(p(strong('a:'), 'b')), '**a**:b'],
  ['nested marks', doc(p(strong('a ', em('b')), em(' c'))), '**a *b*** *c*'],
  ['link with spaces in its target', doc(p(link('my file.md')('x'))), '[x](<my file.md>)'],
  ['link with angle brackets in its target', doc(p(link('a b<c>')('x'))), '[x](<a b\\<c\\>>)'],
  ['link with quotes and parentheses', doc(p(link('a(b)"c"', 'T "q"')('x'))), '[x](a\\(b\\)\\"c\\" "T \\"q\\"")'],
  ['autolink when the text is the URL', doc(p(link('https://e.com/a_b')('https://e.com/a_b'))), '<https://e.com/a_b>'],
  ['no autolink for a URL with a space', doc(p(link('http://a b')('http://a b'))), '[http://a b](<http://a b>)'],
  ['code with edge spaces is padded', doc(p(code(' a '))), '`  a  `'],
  ['code made of backticks', doc(p(code('``'))), '``` `` ```'],
  ['link around code', doc(p(link('http://e.com')(code('x')))), '[`x`](http://e.com)'],
  ['strong that cannot close never moves into code', doc(p('a', strong(code('x')), 'b')), 'a`x`b'],
  ['code keeps its edge space inside strong', doc(p(strong(code(' x')))), '**` x`**'],
  ['code block fence outgrows inner runs', doc(pre('md')('a ````` b')), '``````md\na ````` b\n``````'],
  ['code block keeps its final line break', doc(pre()('x\n')), '```\nx\n\n```'],
  ['heading keeps leading hyphen', doc(h(2)('- a')), '## - a'],
  ['heading with a line break is a setext heading', doc(h(1)('a', br(), '# b')), 'a\\\n\\# b\n==='],
  ['third-level heading with a line break keeps one line', doc(h(3)('a', br(), 'b')), '### a<br>b'],
  ['heading with only trailing line breaks stays ATX', doc(h(2)('a', br())), '## a'],
  ['blockquote with two paragraphs', doc(blockquote(p('a'), p('b'))), '> a\n>\n> b'],
  ['ordered list start', doc(ol({ start: 7 })(li(p('a')), li(p('b')))), '7. a\n8. b'],
  ['loose list', doc(block('bulletList', { tight: false })(li(p('a')), li(p('b')))), '- a\n\n- b'],
  [
    'table with a hard break in a cell stays on one line',
    doc(table(tr(th()(p('a'))), tr(td()(p('b', br(), 'c'))))),
    '| a |\n| --- |\n| b<br>c |',
  ],
  [
    'table without header cells is still a pipe table',
    doc(table(tr(td()(p('a')), td()(p('b'))), tr(td()(p('c')), td()(p())))),
    '| a | b |\n| --- | --- |\n| c |  |',
  ],
  [
    'alignment row from the first row',
    doc(table(tr(th({ align: null })(p('a')), th({ align: 'center' })(p('b')), th({ align: 'right' })(p('c'))))),
    '| a | b | c |\n| --- | :---: | ---: |',
  ],
  ['bar in a cell is escaped', doc(table(tr(th()(p('a|b')))), p('x')), '| a\\|b |\n| --- |\n\nx'],
  ['every bar in a cell is escaped', doc(table(tr(th()(p('a|b||c')), th()(p(code('|x|')))))), '| a\\|b\\|\\|c | `\\|x\\|` |\n| --- | --- |'],
  ['three adjacent bullet lists alternate their markers', doc(ul(li(p('a'))), ul(li(p('b'))), ul(li(p('c')))), '- a\n\n\n* b\n\n\n- c'],
  ['image with a size is an img tag', doc(p(leaf('image', { src: 'a b.png', alt: 'A "q"', width: 300 }))), '<img src="a%20b.png" alt="A &quot;q&quot;" width="300">'],
  ['image without size', doc(p(leaf('image', { src: 'a(1).png', alt: 'x_', title: 'say "hi"' }))), '![x\\_](a%281%29.png "say \\"hi\\"")'],
  ['frontmatter no longer first', doc(p('a'), leaf('frontmatter')), 'a\n\n---\n---'],
  ['empty raw HTML block disappears', doc(p('a'), leaf('rawHtmlBlock'), p('b')), 'a\n\nb'],
  ['wikilink with empty alias', doc(p(leaf('wikilink', { target: 'a', alias: '' }))), '[[a|]]'],
  ['inline raw HTML written as is', doc(p(leaf('rawHtmlInline', { html: '<kbd>' }), 'x')), '<kbd>x'],
  ['footnote definition text is escaped as at a block start', doc(p('a', leaf('footnoteReference', { label: '1' })), schema.nodes.footnoteDefinition.create({ label: '1' }, p('- b'))), 'a[^1]\n\n[^1]: \\- b'],
  ['tag-like text is escaped so it stays text', doc(p('a <b x> </i> <!-- c -->')), 'a \\<b x> \\</i> \\<!-- c -->'],
  ['entity-like text keeps its ampersand', doc(p('&amp; &#1; & a')), '\\&amp; \\&#1; & a'],
];

describe('writeMarkdown', () => {
  test.each(cases)('%s', (_name, document, expected) => {
    expect(writeMarkdown(document)).toBe(expected);
  });

  test('syntax markers never reach the Markdown', () => {
    const withMarkers = doc(p(marker('bold')('**'), strong('a'), marker('bold')('**'), ' b'));
    expect(writeMarkdown(markerFreeDocument(withMarkers))).toBe('**a** b');
  });

  test('output does not depend on how blocks are committed', () => {
    // Long documents are committed in chunks; the text must equal a join of single blocks.
    const blocks: PMNode[] = [];
    for (let i = 0; i < 3000; i++) blocks.push(i % 3 ? p('line ', strong(String(i)), ' _x_') : ul(li(p('item ' + i))));
    const whole = writeMarkdown(doc(...blocks));
    const parts = blocks.map((b) => writeMarkdown(doc(b)));
    expect(whole).toBe(parts.join('\n\n'));
  });
});

// Emphasis whose delimiters cannot stand where it begins and ends (a letter
// on one side, punctuation on the other) is written without it, its text intact.
const unwritableEmphasis: [string, PMNode, string][] = [
  ['bold hyphen between letters', doc(p('foo', strong('-'), 'bar')), 'foo-bar'],
  ['bold full stop between letters', doc(p('x', strong('.'), 'y')), 'x.y'],
  ['italic comma between letters', doc(p('a', em(','), 'b')), 'a,b'],
  ['bold hyphen at the end of a block', doc(p('a', strong('-'))), 'a-'],
  ['bold punctuation after a word, in italic', doc(p(em('a', strong('-'), 'b'))), '*a-b*'],
  ['bold punctuation then a word', doc(p('foo', strong('-bar'), 'baz')), 'foo-**bar**baz'],
];

describe('emphasis that cannot be written', () => {
  test.each(unwritableEmphasis)('%s', (_name, document, expected) => {
    expect(writeMarkdown(document)).toBe(expected);
  });

  const open = editorsForTests();
  test.each([
    ['Mod-b', 'foo-bar', 4, 5, 'foo-bar'],
    ['Mod-i', 'a,b', 2, 3, 'a,b'],
    ['Mod-b', 'x.y z', 2, 3, 'x.y z'],
  ])('%s on the punctuation of "%s" saves the text unchanged', (key, text, from, to, saved) => {
    const editor = open(doc(p(text)));
    select(editor, from, to);
    press(editor, key);
    const marked: string[] = [];
    markerFreeDocument(editor.state.doc).descendants((node) => {
      if (node.marks.some((m) => m.type.name === (key === 'Mod-b' ? 'bold' : 'italic'))) marked.push(node.text ?? '');
    });
    expect(marked).toEqual([text.slice(from - 1, to - 1)]);
    expect(editorToMarkdown(editor)).toBe(saved);
  });
});

// Blocks of a tight item follow each other line by line only where the next
// cannot be read as more of the one before.
const itemBlocks: [string, PMNode, string][] = [
  [
    'a table after a sub-list is set apart, not read as its text',
    doc(ul(li(p('a'), ul(li(p('b'))), table(tr(th()(p('x'))))))),
    '- a\n  - b\n\n  | x |\n  | --- |',
  ],
  ['a table after the item text', doc(ul(li(p('a'), table(tr(th()(p('x'))))))), '- a\n  | x |\n  | --- |'],
  ['a rule after the item text', doc(ul(li(p('a'), block('horizontalRule')()), li(p('b')))), '- a\n  ___\n- b'],
  ['a rule in a loose item', doc(block('bulletList', { tight: false })(li(p('a'), block('horizontalRule')()))), '- a\n\n  ---'],
];

describe('blocks of a tight list item', () => {
  test.each(itemBlocks)('%s', (_name, document, expected) => {
    expect(writeMarkdown(document)).toBe(expected);
  });
});

// Code of spaces alone reads back as written: markdown-it strips a space
// from each end of code of three characters or more, spaces alone included.
describe('inline code of spaces', () => {
  test.each([
    [' ', '` `'],
    ['  ', '`  `'],
    ['   ', '`     `'],
    ['    ', '`      `'],
  ])('%j', (text, expected) => {
    expect(writeMarkdown(doc(p('a', code(text), 'b')))).toBe('a' + expected + 'b');
  });
});

// A tight list of task items and a tight list of other items next to each
// other are one Markdown list (the reader parts them by their items); a
// loose one stays apart, or its blank lines would loosen the other.
describe('task lists beside bullet lists', () => {
  const task = (text: string) => block('taskItem', { checked: false })(p(text));
  test.each([
    ['tight lists are written as one', doc(ul(li(p('a'))), block('taskList')(task('b')), ul(li(p('c')))), '- a\n- [ ] b\n- c'],
    ['a loose list stays apart', doc(block('bulletList', { tight: false })(li(p('a')), li(p('b'))), block('taskList')(task('c'))), '- a\n\n- b\n\n\n* [ ] c'],
    ['two bullet lists stay apart around a task list', doc(ul(li(p('a'))), ul(li(p('b'))), block('taskList')(task('c'))), '- a\n\n\n* b\n* [ ] c'],
  ] as [string, PMNode, string][])('%s', (_name, document, expected) => {
    expect(writeMarkdown(document)).toBe(expected);
  });
});

// A delimiter that cannot stand where its emphasis begins or ends moves over
// an escaped character whole, backslash and all, and is judged with the
// delimiters of its character right beside it (markdown-it reads them as one run).
describe('delimiters moved over escaped characters', () => {
  test.each([
    ['bold text starting with a bracket', doc(p('a', strong('[x'), 'b')), 'a\\[**x**b'],
    ['italic text starting with an underscore', doc(p('a', em('_x'), 'b')), 'a\\_*x*b'],
    ['italic text ending with a bracket', doc(p('a', em('x]'), 'b')), 'a*x*\\]b'],
    ['bold text ending with a backslash', doc(p('a', strong('x\\'), 'b')), 'a**x**\\\\b'],
    ['italic bracket right after bold, with underscores', doc(p(strong('o'), em(']'))), '**o**_\\]_'],
  ] as [string, PMNode, string][])('%s', (_name, document, expected) => {
    expect(writeMarkdown(document)).toBe(expected);
  });
});
