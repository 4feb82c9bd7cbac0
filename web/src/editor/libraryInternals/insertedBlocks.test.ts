import type { Node as PMNode } from '@tiptap/pm/model';
import { EditorState, Plugin, TextSelection, type Transaction } from '@tiptap/pm/state';
import { Decoration, DecorationSet, EditorView } from '@tiptap/pm/view';
import { afterEach, describe, expect, test, vi } from 'vitest';
import { blockquote, doc, em, li, p, pre, schema, ul } from '../test/builder';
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

describe('drawing the blocks a change inserted', () => {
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

  test('decorations moved in a few blocks are drawn by the short road', () => {
    let picked = 3;
    const plugins = () => [decorationPlugin(() => [], true), pickedBlock(() => picked)];
    const library = viewOf(start(), plugins());
    const ours = viewOf(start(), plugins());
    redrawChangedBlocksOnly(ours);
    const compare = vi.spyOn(Object.getPrototypeOf((ours as unknown as { docView: object }).docView), 'matchesNode');
    for (let i = 0; i < 3; i++) {
      picked += 40;
      library.dispatch(library.state.tr.setMeta('pick', true));
      compare.mockClear();
      ours.dispatch(ours.state.tr.setMeta('pick', true));
      expect(ours.dom.innerHTML).toBe(library.dom.innerHTML);
      expect(compare.mock.calls.length).toBeLessThan(20);
    }
    compare.mockRestore();
  });
});

/** The start of the top-level block at `index`. */
const blockStart = (d: PMNode, index: number) => {
  let pos = 0;
  for (let i = 0; i < index; i++) pos += d.child(i).nodeSize;
  return pos;
};

interface Edit {
  name: string;
  change: (tr: Transaction) => Transaction;
  /** Whether the short road is expected (few blocks compared), or the library's walk. */
  short: boolean;
}

/** Edits as a writer makes them, one after another on the same document. */
const edits: Edit[] = [
  { name: 'a letter typed into a paragraph', change: (tr) => tr.insertText('x', blockStart(tr.doc, 40) + 3), short: true },
  { name: 'a letter typed into emphasised text', change: (tr) => tr.insertText('y', blockStart(tr.doc, 41) + 11), short: true },
  { name: 'a letter deleted', change: (tr) => tr.delete(blockStart(tr.doc, 42) + 2, blockStart(tr.doc, 42) + 3), short: true },
  { name: 'Enter splitting a paragraph', change: (tr) => tr.split(blockStart(tr.doc, 43) + 4), short: true },
  { name: 'Backspace joining two paragraphs', change: (tr) => tr.join(blockStart(tr.doc, 45)), short: true },
  { name: 'a paragraph turned into a heading', change: (tr) => tr.setBlockType(blockStart(tr.doc, 46) + 1, blockStart(tr.doc, 46) + 2, schema.nodes.heading, { level: 2 }), short: true },
  { name: 'a paragraph wrapped in a quote', change: (tr) => tr.replaceWith(blockStart(tr.doc, 47), blockStart(tr.doc, 48), blockquote(p('quoted ', em('in'), ' place'))), short: true },
  { name: 'a block removed', change: (tr) => tr.delete(blockStart(tr.doc, 48), blockStart(tr.doc, 49)), short: true },
  { name: 'a letter typed into a list item', change: (tr) => tr.insertText('z', blockStart(tr.doc, 201) + 4), short: true },
  { name: 'a letter typed into the first block', change: (tr) => tr.insertText('a', 1), short: true },
  { name: 'a letter typed into the last block', change: (tr) => tr.insertText('b', tr.doc.content.size - 1), short: true },
  { name: 'a letter typed into two far blocks at once', change: (tr) => tr.insertText('c', blockStart(tr.doc, 150) + 2).insertText('d', blockStart(tr.doc, 10) + 2), short: false },
  { name: 'the whole document replaced', change: (tr) => tr.replaceWith(0, tr.doc.content.size, paragraphs(30)), short: false },
];

/** A node decoration on the block holding the caret, set anew at every change (as a focus mode does). */
function caretBlock(): Plugin {
  const build = (state: EditorState) => {
    const $pos = state.selection.$from;
    if ($pos.depth < 1) return DecorationSet.empty;
    return DecorationSet.create(state.doc, [Decoration.node($pos.before(1), $pos.after(1), { class: 'caret-block' })]);
  };
  const plugin: Plugin<DecorationSet> = new Plugin<DecorationSet>({
    state: { init: (_, state) => build(state), apply: (_tr, _set, _old, state) => build(state) },
    props: { decorations: (state) => plugin.getState(state) },
  });
  return plugin;
}

/** Inline marks over every "Block 1…" word, mapped through changes and looked for again only in the blocks a change touched (as spelling does). */
function wordsMapped(): Plugin {
  const plugin: Plugin<DecorationSet> = new Plugin<DecorationSet>({
    state: {
      init: (_, state) => DecorationSet.create(state.doc, wordsIn(state.doc)),
      apply: (tr, set) => {
        let next = set.map(tr.mapping, tr.doc);
        tr.mapping.maps.forEach((map, k) =>
          map.forEach((_from, _to, start, end) => {
            const rest = tr.mapping.slice(k + 1);
            const from = rest.map(start, -1);
            const to = Math.min(rest.map(end, 1), tr.doc.content.size);
            tr.doc.nodesBetween(from, to, (node, pos) => {
              if (!node.isTextblock) return true;
              next = next.remove(next.find(pos, pos + node.nodeSize));
              const found: Decoration[] = [];
              node.forEach((child, offset) => {
                if (child.isText && child.text!.includes('Block 1')) {
                  const at = pos + 1 + offset + child.text!.indexOf('Block 1');
                  found.push(Decoration.inline(at, at + 5, { class: 'word' }));
                }
              });
              next = next.add(tr.doc, found);
              return false;
            });
          }),
        );
        return next;
      },
    },
    props: { decorations: (state) => plugin.getState(state) },
  });
  return plugin;
}

const mixed = () => doc(...paragraphs(200), ul(li(p('an item')), li(p('another'), ul(li(p('nested'))))), pre('js')('let x = 1;'), ...paragraphs(20, 300), p());

describe('drawing the blocks a change replaced', () => {
  const settings: [string, () => Plugin[]][] = [
    ['no decorations', () => []],
    ['a decorated caret block and marked words', () => [caretBlock(), wordsMapped()]],
  ];
  test.each(settings)('with %s: each edit shows what the library draws, unchanged blocks kept', (_name, plugins) => {
    const library = viewOf(mixed(), plugins());
    const ours = viewOf(mixed(), plugins());
    redrawChangedBlocksOnly(ours);
    const compare = vi.spyOn(Object.getPrototypeOf((ours as unknown as { docView: object }).docView), 'matchesNode');
    for (const { name, change, short } of edits) {
      const [kept, keptLast, countBefore] = [ours.dom.children[100], ours.dom.lastElementChild, ours.state.doc.childCount];
      for (const view of [library, ours]) {
        const tr = change(view.state.tr);
        const near = Math.min(blockStart(tr.doc, Math.min(40, tr.doc.childCount - 1)) + 2, tr.doc.content.size - 1);
        compare.mockClear();
        view.dispatch(tr.setSelection(TextSelection.near(tr.doc.resolve(near))));
      }
      expect(ours.dom.innerHTML, name).toBe(library.dom.innerHTML);
      if (short) {
        expect(compare.mock.calls.length, name).toBeLessThan(30);
        // Every change above is away from block 100 and the last block: their elements stay.
        expect(ours.dom.children[100 + ours.state.doc.childCount - countBefore], name).toBe(kept);
        expect(ours.dom.lastElementChild, name).toBe(keptLast);
      } else expect(compare.mock.calls.length, name).toBeGreaterThan(25);
    }
    compare.mockRestore();
  });

  test('text the page typed into a block is read and drawn by the short road', () => {
    const library = viewOf(mixed(), []);
    const ours = viewOf(mixed(), []);
    redrawChangedBlocksOnly(ours);
    const compare = vi.spyOn(Object.getPrototypeOf((ours as unknown as { docView: object }).docView), 'matchesNode');
    for (const view of [library, ours]) {
      const pos = blockStart(view.state.doc, 60) + 3;
      view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, pos)));
      const { node, offset } = view.domAtPos(pos);
      const text = node.nodeType === 3 ? node : node.childNodes[offset];
      // The page changes the text as typing does; the editor reads it from the page.
      text.nodeValue = `${text.nodeValue!.slice(0, 2)}q${text.nodeValue!.slice(2)}`;
      compare.mockClear();
      (view as unknown as { domObserver: { flush(): void } }).domObserver.flush();
    }
    expect(ours.state.doc.eq(library.state.doc)).toBe(true);
    expect(ours.state.doc.child(60).textContent).toContain('Blqock');
    expect(ours.dom.innerHTML).toBe(library.dom.innerHTML);
    expect(compare.mock.calls.length).toBeLessThan(30);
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
