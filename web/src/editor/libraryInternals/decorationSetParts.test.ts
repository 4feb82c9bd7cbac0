import { Transform } from '@tiptap/pm/transform';
import { Decoration, DecorationSet } from '@tiptap/pm/view';
import { describe, expect, test } from 'vitest';
import { blockquote, doc, p, schema } from '../test/builder';
import { partsOf, setFromChildren } from './decorationSetParts';

// What prosemirror-view's DecorationSet is relied on to keep as it is.
describe('the parts of a DecorationSet', () => {
  const d = doc(p('one'), blockquote(p('two')), p('three'));
  const node = Decoration.node(0, 5, { class: 'n' });
  const inline = [Decoration.inline(1, 4, { class: 'a' }), Decoration.inline(8, 11, { class: 'b' })];
  const library = DecorationSet.create(d, [node, ...inline]);
  const shown = (set: DecorationSet) => set.find().map((x) => [x.from, x.to, x.spec]);

  test('a set holds its own decorations in `local` and [start, end, subset] per child in `children`', () => {
    const { local, children } = partsOf(library);
    expect(local).toEqual([node]);
    expect(children.map((c) => (typeof c === 'number' ? c : 'set'))).toEqual([0, 5, 'set', 5, 12, 'set']);
    expect((children[2] as DecorationSet).find().map((x) => [x.from, x.to])).toEqual([[0, 3]]);
  });

  test('the constructor takes the same parts back and gives a set that finds, maps and compares alike', () => {
    const { local, children } = partsOf(library);
    const rebuilt = setFromChildren([...children], local);
    expect(rebuilt).toBeInstanceOf(DecorationSet);
    expect(shown(rebuilt)).toEqual(shown(library));
    const tr = new Transform(d).insert(1, schema.text('xx'));
    expect(shown(rebuilt.map(tr.mapping, tr.doc))).toEqual(shown(library.map(tr.mapping, tr.doc)));
    expect(shown(rebuilt.map(tr.mapping, tr.doc)).map((x) => x.slice(0, 2))).toEqual([[0, 7], [3, 6], [10, 13]]);
  });

  test('no parts give the empty set', () => {
    expect(setFromChildren([])).toBe(DecorationSet.empty);
  });
});
