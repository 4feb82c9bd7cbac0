import { describe, expect, it } from 'vitest';
import { countText, recountText } from './countText';
import { detectLineEndings, prepareForWrite } from './textHelpers';

describe('line endings', () => {
  it.each([
    ['a\nb\n', '\n', true],
    ['a\r\nb', '\r\n', false],
    ['a\nb\r\nc\n', '\r\n', true],
    ['', '\n', false],
  ])('detects %j', (raw, eol, finalNewline) => {
    expect(detectLineEndings(raw)).toEqual({ eol, finalNewline });
  });

  it.each([
    ['a\nb', '\r\n', true, 'a\r\nb\r\n'],
    ['a\nb', '\r\n', false, 'a\r\nb'],
    ['a\nb', '\n', true, 'a\nb\n'],
    ['', '\n', true, ''],
    ['', '\r\n', true, ''],
    ['a\r\nb', '\r\n', false, 'a\r\nb'],
  ])('writes %j with %j, final newline %s', (text, eol, finalNewline, out) => {
    expect(prepareForWrite(text, { eol: eol as '\n' | '\r\n', finalNewline })).toBe(out);
  });

  it('restores what it detected', () => {
    for (const raw of ['x\r\ny', 'x\r\ny\r\n', 'x\ny\n', 'x']) {
      const info = detectLineEndings(raw);
      expect(prepareForWrite(raw.replace(/\r\n/g, '\n').replace(/\n$/, ''), info)).toBe(raw);
    }
  });
});

describe('countText', () => {
  it.each([
    ['', 0, 0, 0],
    ['a\n', 1, 2, 2],
    ['   ', 0, 3, 1],
    ['😀', 1, 1, 1],
    ['a\r\nb', 2, 4, 2],
    ['one\u00a0two\u3000three', 3, 13, 1],
    ['\ud800x', 1, 2, 1],
  ])('%j', (text, words, characters, lines) => {
    expect(countText(text)).toEqual({ words, characters, lines });
  });
});

describe('recountText', () => {
  // Long enough that the common start and end are found a chunk at a time.
  const base = Array.from({ length: 900 }, (_, i) => `word${i} 😀 a\u00a0b\n${i % 7 === 0 ? '\n\n' : ''}`).join('');
  const at = (n: number) => Math.floor(base.length * n);
  it.each([
    ['a letter typed inside a word', base.slice(0, at(0.5)) + 'x' + base.slice(at(0.5))],
    ['a space splitting a word', base.slice(0, 3) + ' ' + base.slice(3)],
    ['a space removed, joining two words', base.replace('word10 ', 'word10')],
    ['a line break typed at the start', '\n' + base],
    ['a word typed at the end', base + 'end'],
    ['a stretch across lines removed', base.slice(0, at(0.3)) + base.slice(at(0.6))],
    ['a surrogate pair cut in half', base.slice(0, base.indexOf('😀') + 1) + base.slice(base.indexOf('😀') + 2)],
    ['everything removed', ''],
    ['a text without white space', 'x'.repeat(10000)],
    ['the same text', base],
  ])('%s gives the counts of the whole new text', (_name, after) => {
    expect(recountText(base, countText(base), after)).toEqual(countText(after));
    expect(recountText(after, countText(after), base)).toEqual(countText(base));
  });

  it('follows a run of random edits', () => {
    let seed = 7;
    const random = (n: number) => ((seed = (seed * 1103515245 + 12345) % 2147483648), seed % n);
    const pieces = [' ', '\n', 'ab', '😀', '\u3000', 'word ', '\ud83d', ''];
    let text = base;
    let counts = countText(text);
    for (let i = 0; i < 300; i++) {
      const from = random(text.length + 1);
      const to = Math.min(text.length, from + random(50));
      const next = text.slice(0, from) + pieces[random(pieces.length)] + text.slice(to);
      counts = recountText(text, counts, next);
      text = next;
      expect(counts).toEqual(countText(text));
    }
  });
});
