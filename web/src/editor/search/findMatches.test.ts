import { describe, expect, test } from 'vitest';
import { br, doc, leaf, marker, p, strong } from '../test/builder';
import { findMatches } from './findMatches';

const texts = (d: ReturnType<typeof doc>, query: string, caseSensitive = false) =>
  findMatches(d, query, { caseSensitive }).map((m) => d.textBetween(m.from, m.to, '|', '#'));

describe('findMatches', () => {
  test.each([
    ['case-blind finds both forms', 'Word and word', 'word', false, ['Word', 'word']],
    ['match case finds only the exact form', 'Word and word', 'word', true, ['word']],
    ['an empty query finds nothing', 'abc', '', false, []],
    ['matches never overlap', 'aaaa', 'aa', false, ['aa', 'aa']],
    ['a lower-case query matches upper-case text', 'HELLO', 'hello', false, ['HELLO']],
  ])('%s', (_name, text, query, caseSensitive, expected) => {
    expect(texts(doc(p(text)), query, caseSensitive)).toEqual(expected);
  });

  test('positions are document positions', () => {
    expect(findMatches(doc(p('ab'), p('xab')), 'ab')).toEqual([
      { from: 1, to: 3 },
      { from: 6, to: 8 },
    ]);
  });

  test('a match runs across formatted text', () => {
    const d = doc(p('a ', strong('bo'), 'ld b'));
    expect(findMatches(d, 'bold')).toEqual([{ from: 3, to: 7 }]);
  });

  test.each([
    ['an image', doc(p('wo', leaf('image', { src: 'x.png' }), 'rd'))],
    ['a hard break', doc(p('wo', br(), 'rd'))],
    ['a block boundary', doc(p('wo'), p('rd'))],
  ])('a word split by %s is not one match', (_name, d) => {
    expect(findMatches(d, 'word')).toEqual([]);
  });

  test('syntax markers are neither matched nor taken in at the edges', () => {
    // "x " 1–3, marker 3–5, "ab" 5–7, marker 7–9, " y" 9–11.
    const d = doc(p('x ', marker('bold')('**'), strong('ab'), marker('bold')('**'), ' y'));
    expect(findMatches(d, 'ab')).toEqual([{ from: 5, to: 7 }]);
    expect(findMatches(d, '*')).toEqual([]);
    expect(findMatches(d, 'x ab')).toEqual([{ from: 1, to: 7 }]);
  });

  test('a text whose lower-cased form is longer keeps its positions', () => {
    // "İ" lower-cases to two code units; the matches must still land on the original text.
    const d = doc(p('İstanbul and istanbul; İ'));
    expect(texts(d, 'istanbul')).toEqual(['istanbul']);
    expect(texts(d, 'i̇stanbul')).toEqual(['İstanbul']);
    expect(texts(d, 'İstanbul')).toEqual(['İstanbul']);
    expect(texts(d, 'and')).toEqual(['and']);
    expect(texts(d, 'İ')).toEqual(['İ', 'İ']);
  });

  test('characters beyond the basic plane are walked whole', () => {
    expect(texts(doc(p('𝐀İ a𝐀İ')), '𝐀i̇')).toEqual(['𝐀İ', '𝐀İ']);
  });
});
