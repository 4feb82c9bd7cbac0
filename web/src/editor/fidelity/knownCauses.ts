import type { FindingKind } from './fidelityCheck';

// Causes of fidelity failures that are known, each with a minimal input and a
// test that recognises a shrunk failing input as that cause: choices of the
// dialect that change what a reader sees (`deliberate`, with the reason), and
// faults not mended yet. The seeded fuzz test lets these through (and only
// these); the long run groups its failures under them. An entry is removed
// when its cause is mended: then nothing it recognises fails any more.

export interface KnownCause {
  cause: string;
  /** A minimal input that shows the cause. */
  example: string;
  /** Why the dialect keeps it so, for a deliberate choice; absent for a fault still to mend. */
  deliberate?: string;
  /** Whether a shrunk failing input (with the kind of its failure) is this cause. */
  recognises(minimal: string, kind: FindingKind): boolean;
}


export const knownCauses: KnownCause[] = [
  {
    cause: 'a list loose only through a definition in an item (of a link reference or a footnote) turns tight',
    example: '1. a\n\n   [r]: /u',
    deliberate: 'references are written inline and footnote definitions at the end of the document, so the item keeps no blank line of its own',
    recognises: (t) =>
      /^[ \t>]*(?:[-+*]|\d+[.)])[ \t][^\n]*\n(?:[ \t>]*\n)+[ \t>]*\[[^\]]+\]:/m.test(t) ||
      /^[ \t>]*(?:[-+*]|\d+[.)])[ \t]+\[[^\]]+\]:[^\n]*\n(?:[ \t>]*\n)+/m.test(t) ||
      // An item (or a quotation) holding a footnote definition keeps an empty place where it stood.
      /^[ \t>]*(?:(?:[-+*]|\d+[.)])[ \t]+|>[ \t]*)\[\^[^\]]+\]:/m.test(t),
  },
  {
    cause: 'a footnote definition inside another one',
    example: '[^1]:[^1]:\n    o',
    deliberate: 'a definition holds no definition in the document: each becomes a definition of its own at the end, which renderers nesting them show otherwise',
    recognises: (t) => /\[\^[^\]]*\]:[ \t]*(?:>[ \t]*)*(?:(?:[-+*]|\d+[.)])[ \t]*\n?[ \t]*)?\[\^[^\]]*\]:/.test(t),
  },
  {
    cause: 'a link definition inside a footnote definition, gathered at the end with it, comes after another definition of its label',
    example: '[^1]: [x]: /a\n\n[x]: /b',
    deliberate: 'footnote definitions are written at the end of the document; both definitions are kept as written, but renderers take the first of a label',
    recognises: (t) => /\[\^[^\]]+\]:[ \t]*\[[^\]^][^\]]*\]:/.test(t),
  },
  {
    cause: 'a task box written in lower case shows so where a definition of "x" makes a link of it',
    example: '[x]: /u\n\n- [X] a',
    deliberate: 'a ticked box is written "[x]"; a definition of the label "x" makes renderers show the box as a link with its text too',
    recognises: (t) => /\[x\]:/i.test(t) && /^[ \t>]*(?:[-+*]|\d+[.)])[ \t]+\[X\]/m.test(t),
  },
  {
    cause: 'footnotes numbered otherwise when a definition standing before a reference refers to a footnote',
    example: '[^a]: see[^b]\n\nx[^a] y[^b]\n\n[^b]: B',
    deliberate:
      'definitions are written at the end, in the order the saved text shows them, so that a second save keeps it; renderers number footnotes by first reference, which a reference inside a definition standing early set',
    recognises: (t) => /^[ \t>]*(?:(?:[-+*]|\d+[.)])[ \t]+)?\[\^[^\]\s]+\]:[^\n]*\[\^[^\]\s]+\][\s\S]*\[\^[^\]\s]+\]/m.test(t),
  },
];

/** The known cause a shrunk failing input shows, if any. */
export function knownCause(minimal: string, kind: FindingKind): KnownCause | undefined {
  // Line endings as the reader takes them.
  const text = minimal.replace(/\r\n?/g, '\n');
  return knownCauses.find((c) => c.recognises(text, kind));
}
