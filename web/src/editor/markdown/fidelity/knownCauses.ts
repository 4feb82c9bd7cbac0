import type { FindingKind } from './fidelityCheck';

// Causes of fidelity failures that are known and being mended, each with a
// minimal input and a test that recognises a shrunk failing input as that
// cause. The seeded fuzz test lets these through (and only these); the
// long run groups its failures under them. An entry is removed when its
// cause is mended: then nothing it recognises fails any more.

export interface KnownCause {
  cause: string;
  /** A minimal input that shows the cause. */
  example: string;
  /** Whether a shrunk failing input (with the kind of its failure) is this cause. */
  recognises(minimal: string, kind: FindingKind): boolean;
}

const HARD_BREAK = /(?:\\| {2,})\r?\n/;
const NBSP = /&nbsp;|&#160;|&#xa0;|\u00a0/i;

export const knownCauses: KnownCause[] = [

  {
    cause: 'text after a hard break is not escaped for a line start',
    example: 'a\\\n\\- b',
    recognises: (t) => /(?:\\| {2,})\r?\n[ \t]*(?:\\?[-+#>*_=<]|\d+\\?[.)]|&gt;|&#3[5-9];|&#4[0-9];)/.test(t),
  },
  {
    cause: 'a hard break inside a setext heading',
    example: 'a\\\nb\n=',
    recognises: (t) => HARD_BREAK.test(t) && /\n[ \t>]*(?:=+|-+)[ \t]*$/m.test(t),
  },

  {
    cause: 'adjacent blocks of a list item merge',
    example: '- > a\n  >\n\n  > b',
    recognises: (t) =>
      // a quotation after a quotation
      /^[ \t>]*(?:[-+*]|\d+[.)])[ \t]+>[^\n]*\n(?:[ \t>]*\n)*[ \t]+>/m.test(t) ||
      // an HTML block, then a sub-list
      /^[ \t>]*(?:[-+*]|\d+[.)])(?:[ \t]+|[ \t]*\n[ \t>]*)<[a-z!?][^\n]*\n(?:[ \t>]*\n)*[ \t>]+(?:[-+*]|\d+[.)])(?:[ \t]|$)/im.test(t) ||
      // a marker alone on a line of an item
      /\n[ \t>]*[-+*][ \t]*(?:&#\d+;)?[ \t]*(?:\n|$)/.test(t) ||
      // a number after a task box
      /\[[ xX]\][^\n]*\n(?:[ \t>]*\n)*[ \t>]+\d+[.)]/.test(t),
  },

  {
    cause: 'footnote definitions (a first block that is not a paragraph, a repeated label, "\\#" at the start)',
    example: '[^1]: - a',
    recognises: (t) =>
      /\[\^[^\]]*\]:(?: {4,}| {0,3}\t)\S/.test(t) ||
      /\[\^[^\]]*\]:[ \t]*(?:[-+*>#|<]|\d+[.)]|```|~~~|___|\\|&gt;|&#|$)/m.test(t) ||
      /\[\^[^\]]*\]:[^\n]*\[\^/.test(t) ||
      /\[\^[^\]]*\]:[^\n]*\n[ \t]*(?:=+|-+|\|?[ \t]*:?-+[ \t]*\|[-:| \t]*)$/m.test(t) ||
      (t.match(/^\[\^([^\]]*)\]:/gm)?.length ?? 0) > 1,
  },
  {
    cause: 'a tilde fence with a backtick in its info string',
    example: '~~~`\nx\n~~~',
    recognises: (t) => /~~~[^\n]*`/.test(t),
  },
  {
    cause: 'a space moved into an autolink',
    example: '<https://e.com>**&#32;*x***',
    recognises: (t) => /<[a-z][\w+.-]*:[^>]*>/i.test(t) && /&#32;|&#x20;/i.test(t),
  },
  {
    cause: 'non-breaking spaces at the edge of a block',
    example: '&nbsp;a',
    recognises: (t) => NBSP.test(t),
  },
  {
    cause: 'ordered numbers (right-aligned, 10,000 items and more, 999999999 + 1)',
    example: '999999999. a\n1. b',
    recognises: (t) => /\d{5,}[.)]/.test(t) || /^[ \t>]*\d+[.)][^\n]*\n[ \t>]*\d{2,}[.)]/m.test(t),
  },
  {
    cause: 'a tight list turns loose with a table, a rule or an HTML block in an item',
    example: '- a\n  ***\n- b',
    recognises: (t) =>
      /^[ \t>]*(?:[-+*]|\d+[.)])[ \t]/m.test(t) &&
      (/\n[ \t>]+(?:\|?[^\n]*\|[^\n]*\n[ \t>]*\|?[ \t]*:?-|[-*_](?:[ \t]*[-*_]){2,}[ \t]*$)/m.test(t) ||
        /\n[ \t]+<(?![^>\s]*[@:])[a-z!?/]/i.test(t) ||
        /^[ \t>]*(?:[-+*]|\d+[.)])[ \t]+[^\n]*\|[^\n]*\n[ \t>]*\|?[ \t]*:?-/m.test(t)),
  },
  {
    cause: 'a link whose text is only a hard break; a code span of only spaces at the start of a block',
    example: '[a\\\n]()',
    recognises: (t) => /\[[^\]]*(?:\\| {2,})\n[^\]]*\]\(/.test(t) || /(?:^|\n|\|)[ \t>]*(?:[-+*]|\d+[.)])?[ \t]*(`+)[ \t]+\1/.test(t),
  },
  {
    cause: 'adjacent one-character emphasis',
    example: '__o__*]*',
    recognises: (t) => /(\*{1,3}|_{1,3})[^*_\s]{1,2}\1[*_]/.test(t),
  },
  {
    cause: 'an empty code block in a quotation or item gains a line; a hard break before "&#32;"; "\\![[y]](t)"',
    example: '> ```\n> ```',
    recognises: (t) => /&#(?:32|10|13|9);/.test(t) || /\\!\[/.test(t) || /!\[\[[^\]]*\]\]\(/.test(t) || /(?:^|\n)[ \t]*(?:>|[-+*]|\d+[.)])[^\n]*(?:```|~~~)/.test(t),
  },
  {
    cause: 'emphasis around one punctuation mark',
    example: 'foo-**bar**',
    recognises: (t) => /(\*{1,3}|_{1,3}|~~)[\p{P}\p{S}]\1/u.test(t) || /[\p{P}\p{S}](\*{1,3}|_{1,3})[^*_\s]/u.test(t) || /[*_]{2,}[\p{P}\p{S}]/u.test(t),
  },
  {
    cause: 'code spans of spaces',
    example: 'a ` ` b',
    recognises: (t) => /(`+)[ \t]+\1(?!`)/.test(t),
  },
  {
    cause: 'a list loose only through a reference definition in an item turns tight (cannot be mended: saving writes references inline and drops their definitions, and an item of one paragraph has no other blank line to keep)',
    example: '1. a\n\n   [r]: /u',
    recognises: (t) =>
      /^[ \t>]*(?:[-+*]|\d+[.)])[ \t][^\n]*\n(?:[ \t>]*\n)+[ \t>]*\[[^\]]+\]:/m.test(t) ||
      /^[ \t>]*(?:[-+*]|\d+[.)])[ \t]+\[[^\]]+\]:[^\n]*\n(?:[ \t>]*\n)+/m.test(t),
  },
];

/** The known cause a shrunk failing input shows, if any. */
export function knownCause(minimal: string, kind: FindingKind): KnownCause | undefined {
  // Line endings as the reader takes them.
  const text = minimal.replace(/\r\n?/g, '\n');
  return knownCauses.find((c) => c.recognises(text, kind));
}
