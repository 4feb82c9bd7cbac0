import { describe, expect, it } from 'vitest';
import { scrollToShow } from './useActiveTabInView';

describe('scrolling the strip to show the active tab', () => {
  // A strip 300px wide scrolled to 100 shows 100 to 400.
  it.each([
    ['a tab in view stays put', 150, 250, 100],
    ['a tab cut at the right edge scrolls left just enough', 350, 450, 150],
    ['a tab past the right edge (with the new-tab button) ends at the right edge', 900, 1000, 700],
    ['a tab cut at the left edge starts at the left edge', 50, 150, 50],
    ['a tab wider than the strip shows its start', 500, 900, 500],
  ])('%s', (_what, left, right, expected) => {
    expect(scrollToShow(100, 300, left, right)).toBe(expected);
  });
});
