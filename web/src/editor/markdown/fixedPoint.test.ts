import { createRequire } from 'node:module';
import { describe, expect, test } from 'vitest';
import { normalizeMarkdown } from './normalizeMarkdown';

const require = createRequire(import.meta.url);
const spec: { tests: { markdown: string; number: number; section: string }[] } = require('commonmark-spec');

// Saving what was opened and opening it again must change nothing more:
// normalising twice gives the same text as normalising once.
const known: Record<number, string> = {
  // markdown-it trims a paragraph's leading non-breaking space as whitespace.
  25: 'leading non-breaking space',
};

describe('normalising is a fixed point over the CommonMark examples', () => {
  test.each(spec.tests.filter((t) => !(t.number in known)).map((t) => [t.number, t.section, t.markdown] as const))(
    'example %i (%s)',
    (_n, _section, markdown) => {
      const once = normalizeMarkdown(markdown);
      expect(normalizeMarkdown(once)).toBe(once);
    },
  );
});
