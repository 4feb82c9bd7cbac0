import { Decoration, DecorationSet } from '@tiptap/pm/view';
import { describe, expect, test } from 'vitest';
import { rangeDecorations } from './decorationSets';
import { blockquote, doc, leaf, li, p, ul } from '../test/builder';

describe('rangeDecorations', () => {
  // Every word of every textblock, at any depth.
  const d = doc(
    p('one two'),
    leaf('horizontalRule'),
    blockquote(p('three'), p('four five')),
    ul(li(p('six')), li(p('seven'), ul(li(p('eight'))))),
    p('nine'),
  );
  const ranges: { from: number; to: number }[] = [];
  d.descendants((node, pos) => {
    if (!node.isText) return true;
    for (const m of node.text!.matchAll(/\w+/g)) ranges.push({ from: pos + m.index, to: pos + m.index + m[0].length });
    return false;
  });
  const shown = (set: DecorationSet) => set.find().map((x) => [d.textBetween(x.from, x.to), (x.spec as { n: number }).n]);

  test('gives the set the library builds from the same decorations, wherever the ranges lie', () => {
    const built = rangeDecorations(d, ranges, (_r, from, to, i) => Decoration.inline(from, to, { class: 'x' }, { n: i }));
    const library = DecorationSet.create(d, ranges.map((r, i) => Decoration.inline(r.from, r.to, { class: 'x' }, { n: i })));
    expect(shown(built)).toEqual(shown(library));
    expect(shown(built).map((x) => x[0])).toEqual(['one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine']);
    expect(built.find(ranges[4].from, ranges[4].to).map((x) => d.textBetween(x.from, x.to))).toEqual(['five']);
  });

  test('no ranges give the empty set', () => {
    expect(rangeDecorations(d, [], () => Decoration.inline(0, 1, {}))).toBe(DecorationSet.empty);
  });
});
