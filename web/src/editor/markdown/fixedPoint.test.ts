import { createRequire } from 'node:module';
import MarkdownIt from 'markdown-it';
import { describe, expect, test } from 'vitest';
import { shownMarkdown } from '../test/shownMarkdown';
import { normalizeMarkdown } from '../normalizeMarkdown';

const require = createRequire(import.meta.url);
const spec: { tests: { markdown: string; number: number; section: string }[] } = require('commonmark-spec');

// Saving what was opened and opening it again must change nothing more:
// normalising twice gives the same text as normalising once.
const known: Record<number, string> = {};

describe('normalising is a fixed point over the CommonMark examples', () => {
  test.each(spec.tests.filter((t) => !(t.number in known)).map((t) => [t.number, t.section, t.markdown] as const))(
    'example %i (%s)',
    (_n, _section, markdown) => {
      const once = normalizeMarkdown(markdown);
      expect(normalizeMarkdown(once)).toBe(once);
    },
  );
});

// A writer that loses the same content every time is still a fixed point:
// what the written text shows must be what the original showed.
const md = new MarkdownIt({ html: true });

const shown = (markdown: string) => shownMarkdown(md, markdown);

/** Examples whose written text shows differently, and why. */
const differentlyShown: Record<number, string> = {
  39: 'line breaks given as character references become hard breaks',
  129: 'a code block of blank lines keeps no spaces',
  237: 'a code block of blank lines keeps no spaces',
  520: 'an image description is kept as plain text',
  559: 'double brackets read as a wikilink',
};

describe('the written text shows what the CommonMark examples show', () => {
  test.each(spec.tests.filter((t) => !(t.number in known) && !(t.number in differentlyShown)).map((t) => [t.number, t.section, t.markdown] as const))(
    'example %i (%s)',
    (_n, _section, markdown) => {
      expect(shown(normalizeMarkdown(markdown))).toBe(shown(markdown));
    },
  );
});
