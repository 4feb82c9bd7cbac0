import { describe, expect, it } from 'vitest';
import { countText } from './countText';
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
