import { describe, expect, it } from 'vitest';
import { bodyFontWeight } from './bodyFontWeight';

describe('bodyFontWeight', () => {
  it.each([
    ['Inter', 350],
    ['"Source Serif 4", system-ui', 350],
    ["'Literata', serif", 350],
    ['Manrope', 350],
    ['system-ui', 400],
    ['-apple-system, "Segoe UI", system-ui, "Helvetica Neue", Arial, sans-serif', 400],
    ['"DejaVu Sans", system-ui', 400],
    ['Lato', 400],
    ['', 400],
  ])('%s gives %s', (family, weight) => expect(bodyFontWeight(family)).toBe(weight));
});
