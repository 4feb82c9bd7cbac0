import { describe, expect, it } from 'vitest';
import { marginTarget } from './marginPress';

describe('marginTarget', () => {
  const box = { left: 100, right: 500, top: 50, bottom: 300 };
  it.each([
    ['below the text', 300, 600, 'end'],
    ['on the bottom edge', 300, 300, 'end'],
    ['above the text', 300, 20, 'start'],
    ['left of a line', 10, 120, { x: 101, y: 120 }],
    ['right of a line', 900, 120, { x: 499, y: 120 }],
    ['inside the column', 250, 120, { x: 250, y: 120 }],
  ])('a press %s', (_where, x, y, expected) => {
    expect(marginTarget(box, x, y)).toEqual(expected);
  });
});
