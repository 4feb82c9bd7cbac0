import { createRequire } from 'node:module';
import type { Node as PMNode } from '@tiptap/pm/model';
import { Transform } from '@tiptap/pm/transform';
import { describe, expect, test } from 'vitest';
import { block, blockquote, br, doc, h, leaf, li, ol, p, pre, schema, strong, ul } from '../test/builder';
import { writeMarkdownByBlocks } from './blockMarkdown';
import { writeMarkdown } from './markdownWriter';
import { createStandaloneReader } from '../standaloneReader';

const require = createRequire(import.meta.url);
const spec: { tests: { markdown: string; number: number }[] } = require('commonmark-spec');
const reader = createStandaloneReader();

const taskList = block('taskList');
const taskItem = (checked: boolean) => block('taskItem', { checked });
const rawBlock = block('rawHtmlBlock');
const rawInline = (html: string) => leaf('rawHtmlInline', { html });

/** Blocks whose Markdown depends on their neighbours or on what was written before them. */
const tricky = doc(
  ul(li(p('a'))),
  ul(li(p('b'))),
  taskList(taskItem(false)(p('c'))),
  ol()(li(p('d'))),
  ol()(li(p('e'))),
  p(),
  ul(li(p('f'))),
  rawBlock(),
  ul(li(p('g'))),
  p(rawInline('')),
  p('after an empty inline'),
  rawBlock('<div>\n'),
  p('after a block ending in a line break'),
  pre('js')('x'),
  h(2)('# hashes #'),
  blockquote(p('q'), ul(li(p('r')))),
  p('a', br(), strong(' b ')),
);

const documents: [string, PMNode][] = [
  ['neighbour-dependent blocks', tricky],
  ['a rule at the top', doc(block('horizontalRule')(), p('a'), p('---'), block('horizontalRule')())],
  ['only empty blocks', doc(p(), rawBlock(), p())],
  ['an empty block first', doc(rawBlock(), ul(li(p('a'))), ul(li(p('b'))))],
  [
    'task and bullet lists written on as one list, and a loose one that is not',
    doc(taskList(taskItem(false)(p('a'))), ul(li(p('b'))), taskList(taskItem(true)(p('c'))), block('bulletList', { tight: false })(li(p('d'))), ul(li(p('e')))),
  ],
  [
    'numbered task lists beside ordered and bullet lists',
    doc(ol()(li(p('a'))), block('taskList', { start: 3 })(taskItem(true)(p('b'))), taskList(taskItem(false)(p('c'))), ul(li(p('d')))),
  ],
  ...spec.tests.map((t): [string, PMNode] => [`CommonMark example ${t.number}`, reader.read(t.markdown)]),
];

describe('writing by blocks gives exactly the whole-document write', () => {
  test.each(documents)('%s', (_name, document) => {
    expect(writeMarkdownByBlocks(document)).toBe(writeMarkdown(document));
    // Again, now from the blocks written the first time.
    expect(writeMarkdownByBlocks(document)).toBe(writeMarkdown(document));
  });
});

type Edit = (tr: Transform) => void;

/** The position before top-level block `index`. */
const before = (d: PMNode, index: number) => {
  let pos = 0;
  for (let i = 0; i < index; i++) pos += d.child(i).nodeSize;
  return pos;
};

const edits: [string, Edit][] = [
  ['typing into the first list', (tr) => tr.insert(3, schema.text('x'))],
  ['removing the list between two lists of a kind', (tr) => tr.delete(before(tr.doc, 1), before(tr.doc, 2))],
  ['removing the empty paragraph between lists', (tr) => tr.delete(before(tr.doc, 5), before(tr.doc, 6))],
  ['removing the empty raw block between lists', (tr) => tr.delete(before(tr.doc, 7), before(tr.doc, 8))],
  ['a list put between two ordered lists', (tr) => tr.insert(before(tr.doc, 4), ul(li(p('new'))))],
  ['an ordered list turned into a bullet list', (tr) => tr.setNodeMarkup(before(tr.doc, 3), schema.nodes.bulletList)],
  ['a rule put at the top', (tr) => tr.insert(0, schema.nodes.horizontalRule.create())],
  ['the first block removed', (tr) => tr.delete(0, before(tr.doc, 1))],
  ['a paragraph emptied', (tr) => tr.delete(before(tr.doc, 10) + 1, before(tr.doc, 11) - 1)],
  ['everything removed', (tr) => tr.delete(0, tr.doc.content.size)],
];

describe('after an edit, writing by blocks gives exactly the whole-document write', () => {
  test.each(edits)('%s', (_name, edit) => {
    writeMarkdownByBlocks(tricky);
    const tr = new Transform(tricky);
    edit(tr);
    expect(writeMarkdownByBlocks(tr.doc)).toBe(writeMarkdown(tr.doc));
  });

  test('random edits, each written after the one before', () => {
    let seed = 20261218;
    const random = (n: number) => {
      seed = (seed * 1103515245 + 12345) & 0x7fffffff;
      return seed % n;
    };
    const pieces = [
      () => p('text ' + random(100)),
      () => p(),
      () => ul(li(p('item'))),
      () => taskList(taskItem(random(2) === 1)(p('task'))),
      () => block('taskList', { start: random(3) })(taskItem(false)(p('numbered task'))),
      () => ol({ start: random(3) })(li(p('one'))),
      () => rawBlock(),
      () => schema.nodes.horizontalRule.create(),
      () => pre(null)('code'),
      () => blockquote(p('quoted')),
    ];
    let current: PMNode = reader.read('# Title\n\n- a\n- b\n\n1. c\n\n* d\n\n> e\n\ntext *f* **g**\n\n---\n\n```\nh\n```\n');
    let checked = 0;
    for (let step = 0; step < 400; step++) {
      const tr = new Transform(current);
      const d = tr.doc;
      const index = random(d.childCount);
      try {
        switch (random(5)) {
          case 0:
            tr.insert(before(d, index), pieces[random(pieces.length)]());
            break;
          case 1:
            if (d.childCount > 1) tr.delete(before(d, index), before(d, index + 1));
            break;
          case 2:
            // The same node twice: one written form, two places.
            tr.insert(before(d, index), d.child(random(d.childCount)));
            break;
          case 3: {
            const pos = before(d, index) + 1 + random(Math.max(1, d.child(index).nodeSize - 2));
            if (tr.doc.resolve(pos).parent.inlineContent) tr.insert(pos, schema.text(['x', ' ', '*', '-', '1. '][random(5)]));
            break;
          }
          default: {
            const from = random(d.content.size);
            tr.delete(from, Math.min(d.content.size, from + random(6)));
          }
        }
      } catch (err) {
        // A step the schema refuses (such as text where only blocks may go) is skipped.
        if (!(err instanceof RangeError) && !String(err).includes('Invalid content')) throw err;
        continue;
      }
      if (tr.doc.childCount === 0) continue;
      current = tr.doc;
      expect(writeMarkdownByBlocks(current), `step ${step}`).toBe(writeMarkdown(current));
      checked++;
    }
    expect(checked).toBeGreaterThan(300);
  });
});
