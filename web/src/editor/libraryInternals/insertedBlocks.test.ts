import type { Node as PMNode } from '@tiptap/pm/model';
import { EditorState, Plugin, type Transaction } from '@tiptap/pm/state';
import { Decoration, DecorationSet, EditorView } from '@tiptap/pm/view';
import { afterEach, describe, expect, test, vi } from 'vitest';
import { blockquote, doc, em, li, p, pre, ul } from '../test/builder';
import { redrawChangedBlocksOnly } from './insertedBlocks';

type Decorate = (doc: PMNode) => Decoration[];

const views: EditorView[] = [];
afterEach(() => {
  for (const view of views.splice(0)) view.destroy();
});

function viewOf(start: PMNode, plugins: Plugin[]): EditorView {
  const place = document.createElement('div');
  document.body.append(place);
  const view = new EditorView(place, { state: EditorState.create({ doc: start, plugins }) });
  views.push(view);
  return view;
}

const paragraphs = (n: number, from = 0) => Array.from({ length: n }, (_, i) => p(`Block ${from + i} `, em('of'), ' text'));
const start = () => doc(...paragraphs(200), p());

const nodeAt = (index: number): Decorate => (d) => {
  let pos = 0;
  for (let i = 0; i < index; i++) pos += d.child(i).nodeSize;
  return [Decoration.node(pos, pos + d.child(index).nodeSize, { class: 'picked' })];
};
const wordsIn = (d: PMNode) => {
  const out: Decoration[] = [];
  d.descendants((node, pos) => {
    if (node.isText && node.text!.startsWith('Block 1')) out.push(Decoration.inline(pos, pos + 5, { class: 'word' }));
  });
  return out;
};

const insertAt = (index: number, nodes: PMNode[]) => (tr: Transaction) => {
  let pos = 0;
  for (let i = 0; i < index; i++) pos += tr.doc.child(i).nodeSize;
  return tr.insert(pos, nodes);
};

const added = () => [...paragraphs(3, 500), ul(li(p('an item')), li(p('another'))), pre('js')('let x = 1;'), blockquote(p('quoted'))];

interface Case {
  name: string;
  change: (tr: Transaction) => Transaction;
  decorate?: Decorate;
  /** Whether the decorations are built anew after every change rather than mapped. */
  rebuilt?: boolean;
  /** Whether the short road is expected (few blocks compared), or the library's walk. */
  short: boolean;
}

const cases: Case[] = [
  { name: 'blocks appended at the end', change: (tr) => tr.insert(tr.doc.content.size, added()), short: true },
  { name: 'blocks inserted before the last one', change: insertAt(200, added()), short: true },
  { name: 'blocks inserted in the middle, with a block decorated before and after them', change: insertAt(100, added()), decorate: (d) => [...nodeAt(3)(d), ...nodeAt(d.childCount - 10)(d)], short: true },
  { name: 'inline decorations kept through the change', change: insertAt(150, added()), decorate: wordsIn, short: true },
  { name: 'a block decoration that moves onto another block', change: insertAt(50, added()), decorate: (d) => nodeAt(d.childCount > 201 ? 7 : 3)(d), rebuilt: true, short: true },
  { name: 'decorations built anew in many blocks', change: insertAt(150, added()), decorate: wordsIn, rebuilt: true, short: false },
  { name: 'a widget between top-level blocks', change: insertAt(150, added()), decorate: () => [Decoration.widget(0, () => document.createElement('hr'))], short: false },
  { name: 'a block replaced as well as blocks inserted', change: (tr) => insertAt(150, added())(tr).replaceWith(1, 6, p('new')), short: false },
];

describe('drawing the blocks a change only inserted', () => {
  test.each(cases)('$name: the page shows what the library draws', ({ change, decorate, rebuilt, short }) => {
    const plugins = () => (decorate ? [decorationPlugin(decorate, !rebuilt)] : []);
    const library = viewOf(start(), plugins());
    const ours = viewOf(start(), plugins());
    library.dispatch(change(library.state.tr));
    const kept = ours.dom.children[0];
    const compare = vi.spyOn(Object.getPrototypeOf((ours as unknown as { docView: object }).docView), 'matchesNode');
    redrawChangedBlocksOnly(ours);
    ours.dispatch(change(ours.state.tr));
    expect(ours.dom.innerHTML).toBe(library.dom.innerHTML);
    expect(ours.dom.children[0]).toBe(kept);
    if (short) expect(compare.mock.calls.length).toBeLessThan(20);
    else expect(compare.mock.calls.length).toBeGreaterThan(100);
    compare.mockRestore();
    // The view goes on as usual after it: an edit in a block drawn by either road.
    for (const view of [library, ours]) view.dispatch(view.state.tr.insertText('!', 2).insertText('?', view.state.doc.content.size - 2));
    expect(ours.dom.innerHTML).toBe(library.dom.innerHTML);
  });

  test('a block changed in place is drawn by the library; decorations moved in a few blocks by the short road', () => {
    let picked = 3;
    const plugins = () => [decorationPlugin(() => [], true), pickedBlock(() => picked)];
    const library = viewOf(start(), plugins());
    const ours = viewOf(start(), plugins());
    redrawChangedBlocksOnly(ours);
    const compare = vi.spyOn(Object.getPrototypeOf((ours as unknown as { docView: object }).docView), 'matchesNode');
    const steps: [string, (view: EditorView) => void, boolean][] = [
      ['typed into a block', (view) => view.dispatch(view.state.tr.insertText('x', 3)), false],
      ['the picked block moves', (view) => view.dispatch(view.state.tr.setMeta('pick', true)), true],
    ];
    for (const [, step, short] of steps) {
      picked += 40;
      step(library);
      compare.mockClear();
      step(ours);
      expect(ours.dom.innerHTML).toBe(library.dom.innerHTML);
      if (short) expect(compare.mock.calls.length).toBeLessThan(20);
      else expect(compare.mock.calls.length).toBeGreaterThan(100);
    }
    compare.mockRestore();
  });
});

/** A node decoration on the block `index()` gives, set anew when a transaction says so. */
function pickedBlock(index: () => number): Plugin {
  const build = (d: PMNode) => DecorationSet.create(d, nodeAt(index())(d));
  const plugin: Plugin<DecorationSet> = new Plugin<DecorationSet>({
    state: { init: (_, state) => build(state.doc), apply: (tr, set) => (tr.getMeta('pick') ? build(tr.doc) : set.map(tr.mapping, tr.doc)) },
    props: { decorations: (state) => plugin.getState(state) },
  });
  return plugin;
}

function decorationPlugin(decorate: Decorate, mapped: boolean): Plugin {
  const plugin: Plugin<DecorationSet> = new Plugin<DecorationSet>({
    state: {
      init: (_, state) => DecorationSet.create(state.doc, decorate(state.doc)),
      apply: (tr, set) => (mapped ? set.map(tr.mapping, tr.doc) : DecorationSet.create(tr.doc, decorate(tr.doc))),
    },
    props: { decorations: (state) => plugin.getState(state) },
  });
  return plugin;
}
