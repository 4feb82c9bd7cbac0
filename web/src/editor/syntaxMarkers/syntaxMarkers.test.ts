import { DOMParser as PMDOMParser, Slice, type Node as PMNode } from '@tiptap/pm/model';
import { Transform } from '@tiptap/pm/transform';
import { EditorState, TextSelection } from '@tiptap/pm/state';
import { CellSelection } from '@tiptap/pm/tables';
import { describe, expect, test } from 'vitest';
import { blockquote, doc, em, marker, p, schema, strong, table, td, tr } from '../test/builder';
import { findSyntaxMarkers } from './findSyntaxMarkers';
import { markerFreeCopy, markerFreeMap, markerFreePosition, stripSyntaxMarkers } from './stripSyntaxMarkers';
import { selectionPlainText, sliceWithoutMarkers } from '../syntaxMarkerClipboard';

// Positions: "x " 1–3, marker 3–5, "ab" 5–7, marker 7–9.
const bold = doc(p('x ', marker('bold')('**'), strong('ab'), marker('bold')('**'), ' y'));

describe('findSyntaxMarkers', () => {
  test('records in document order', () => {
    expect(findSyntaxMarkers(bold)).toEqual([
      { from: 3, to: 5, text: '**', for: 'bold' },
      { from: 7, to: 9, text: '**', for: 'bold' },
    ]);
  });
  test('adjacent markers of different marks are two records', () => {
    const d = doc(p(marker('bold')('**'), marker('italic')('*'), em(strong('a'))));
    expect(findSyntaxMarkers(d).map((m) => m.for)).toEqual(['bold', 'italic']);
  });
});

describe('stripSyntaxMarkers', () => {
  test('no markers, no steps, positions unchanged', () => {
    const d = doc(p('abc'));
    expect(stripSyntaxMarkers(d).steps).toHaveLength(0);
    expect(markerFreePosition(d, 2)).toBe(2);
  });
  test('the marker-free document and its mapping', () => {
    const tr = stripSyntaxMarkers(bold);
    expect(tr.doc.textContent).toBe('x ab y');
    expect(tr.mapping.map(6, 1)).toBe(4);
    expect(tr.mapping.invert().map(4)).toBe(6);
  });
  test('a caret inside a marker reports where the marker was', () => {
    expect(markerFreePosition(bold, 8)).toBe(5);
  });
  test.each([
    ['markers in one paragraph', bold],
    ['markers deep in a quotation and in later blocks', doc(p('a'), blockquote(p('q ', marker('bold')('**'), strong('b'), marker('bold')('**'))), p('c'), p(marker('italic')('*'), em('i'), marker('italic')('*'), ' z'))],
    ['markers run together', doc(p('a', marker('bold')('****'), 'b'))],
    ['no markers', doc(p('abc'), p('d'))],
  ])('the marker-free copy and map agree with the stripping transform: %s', (_what, d) => {
    const strip = stripSyntaxMarkers(d);
    const markers = findSyntaxMarkers(d);
    expect(markerFreeCopy(d, markers).eq(strip.doc)).toBe(true);
    const map = markerFreeMap(markers);
    for (let pos = 0; pos <= d.content.size; pos++) expect(map.map(pos, 1)).toBe(strip.mapping.map(pos, 1));
  });
});

describe('clipboard', () => {
  const stateWith = (d: typeof bold, from: number, to: number) =>
    EditorState.create({ doc: d, selection: TextSelection.create(d, from, to) });

  test('copied plain text has no markers', () => {
    expect(selectionPlainText(stateWith(bold, 1, bold.content.size - 1))).toBe('x ab y');
  });
  test('a selection of only marker text copies nothing', () => {
    expect(selectionPlainText(stateWith(bold, 3, 5))).toBe('');
  });
  test('copied slice has no markers and keeps its open depths', () => {
    const slice = bold.slice(1, bold.content.size - 1);
    const cleaned = sliceWithoutMarkers(slice);
    expect(cleaned.content.textBetween(0, cleaned.content.size)).toBe('x ab y');
    expect([cleaned.openStart, cleaned.openEnd]).toEqual([slice.openStart, slice.openEnd]);
    const plain = doc(p('abc')).slice(1, 3);
    expect(sliceWithoutMarkers(plain)).toBe(plain);
    expect(cleaned).toBeInstanceOf(Slice);
  });
  test('a two by two cell selection copies the four cell texts', () => {
    const d = doc(table(tr(td()(p('a')), td()(p('b'))), tr(td()(p('c')), td()(p('d')))));
    let first = -1;
    let last = -1;
    d.descendants((node, pos) => {
      if (node.type.name === 'tableCell') {
        if (first < 0) first = pos;
        last = pos;
      }
    });
    const state = EditorState.create({ doc: d, selection: CellSelection.create(d, first, last) });
    expect(selectionPlainText(state)).toBe('a\n\nb\n\nc\n\nd');
  });
  test('pasted marker spans are dropped with their text', () => {
    const el = document.createElement('div');
    el.innerHTML = '<p>a<span class="lq-syntax-marker">**</span><strong>b</strong></p>';
    expect(PMDOMParser.fromSchema(schema).parse(el).textContent).toBe('ab');
  });
});

describe('findSyntaxMarkers after edits', () => {
  // Blocks are looked at again only when an edit made them anew: every answer must be the walk's.
  const walk = (d: PMNode) => {
    const found: { from: number; to: number; text: string }[] = [];
    d.descendants((node, pos) => {
      if (node.isText && node.marks.some((m) => m.type.name === 'syntaxMarker')) found.push({ from: pos, to: pos + node.nodeSize, text: node.text! });
      return true;
    });
    return found;
  };
  test('each answer equals a walk over the whole document', () => {
    let current: PMNode = doc(p('a ', marker('bold')('**'), strong('b'), marker('bold')('**')), blockquote(p(marker('italic')('*'), em('c'), marker('italic')('*'))), p('d'));
    const steps: ((d: PMNode) => Transform)[] = [
      (d) => new Transform(d).insert(1, schema.text('x')),
      (d) => new Transform(d).insert(0, p('new ', marker('code')('`'))),
      (d) => new Transform(d).delete(0, d.child(0).nodeSize),
      (d) => new Transform(d).insert(d.content.size, d.child(0)),
      (d) => new Transform(d).delete(1, 3),
    ];
    for (const step of steps) {
      expect(findSyntaxMarkers(current).map(({ from, to, text }) => ({ from, to, text }))).toEqual(walk(current));
      current = step(current).doc;
    }
    expect(findSyntaxMarkers(current).map(({ from, to, text }) => ({ from, to, text }))).toEqual(walk(current));
  });
});
