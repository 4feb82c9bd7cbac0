import { describe, expect, test } from 'vitest';
import { normalizeMarkdown } from '../normalizeMarkdown';
import { generateDocument } from './documentGenerator';
import { checkFidelity, type FindingKind } from './fidelityCheck';
import { knownCause, knownCauses } from './knownCauses';
import { createMarkdownSaver } from './markdownSaver';
import { shrink } from './shrink';

// Generated documents opened and saved: no crash or hang, a fixed point after
// one save, and what stock markdown-it shows of the original it shows of the
// saved text. The long run is bench/markdown-fuzz. Every failure is shrunk to
// be recognised. The seeds here fail only by the dialect's deliberate choices;
// later seeds still show faults to mend (the long run lists them), so the
// count goes up as they are mended.
const DOCUMENTS = 1000;

const saver = createMarkdownSaver();

/** A report of a failing document: its smallest failing form and what saving makes of it. */
function report(seed: number, markdown: string, kind: FindingKind): { minimal: string; text: string } {
  const minimal = shrink(markdown, (text) => checkFidelity(text, saver.save)?.kind === kind);
  const finding = checkFidelity(minimal, saver.save);
  const once = saver.save(minimal);
  return {
    minimal,
    text: `seed ${seed}, ${kind}: ${JSON.stringify(minimal)} → ${JSON.stringify(once)} → ${JSON.stringify(saver.save(once))}\n    ${finding?.detail}`,
  };
}

describe('generated documents', () => {
  test('are the same for the same seed and hold every construct the dialect reads', () => {
    expect(generateDocument(7)).toBe(generateDocument(7));
    const all = Array.from({ length: 500 }, (_, seed) => generateDocument(seed)).join('\n');
    for (const construct of ['\n> ', '\n  - ', '```', '~~~', '\n    ', '| --- |', '**', '__', '](', '][', '![', '<https:', '<kbd>', '<div>', '&copy;', '\\*', '[^1]: ', '---\ntitle', '  \n', '\\\n', '- [ ] ', '1. ', '[[', '\r\n', '[//]: # (', '[spare]: ', '<!-- TODO', '*&nbsp;', '![a <b>c</b>]', '```&amp;copy;', 'a |  \n|-|-', '\n  </tbody>']) {
      expect(all, construct).toContain(construct);
    }
  });

  test('are saved by the fast path as the editor saves them', { timeout: 60000 }, () => {
    for (let seed = 0; seed < 40; seed++) {
      const markdown = generateDocument(seed);
      expect(saver.save(markdown), `seed ${seed}`).toBe(normalizeMarkdown(markdown));
    }
  });

  // The bound only stops a hang: the time depends on the machine and on how many known failures remain.
  test(`${DOCUMENTS} keep what a reader sees, but for the known causes`, { timeout: 600000 }, () => {
    const unknown: string[] = [];
    for (let seed = 0; seed < DOCUMENTS; seed++) {
      const markdown = generateDocument(seed);
      const finding = checkFidelity(markdown, saver.save);
      if (!finding) continue;
      const { minimal, text } = report(seed, markdown, finding.kind);
      // A crash or a hang is never excused.
      if (finding.kind === 'crash' || finding.kind === 'slow' || !knownCause(minimal, finding.kind)) unknown.push(text);
    }
    expect(unknown).toEqual([]);
  });
});

describe('the known causes', () => {
  test('each recognise their own example as first of the table', () => {
    for (const { cause, example } of knownCauses) expect(knownCause(example, 'changed')?.cause, cause).toBe(cause);
  });
});

describe('shrinking a failing input', () => {
  test('keeps only what the failure needs, lines first and then characters', () => {
    expect(shrink('one\ntwo *a\nthree\n', (t) => t.includes('*a'))).toBe('*a');
    expect(shrink('- x\n- [ ] y\n', (t) => /^-.*\n-/m.test(t))).toBe('-\n-');
  });
});
