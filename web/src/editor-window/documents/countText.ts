// Word, character and line counts of a document's Markdown text, for the status bar.

export interface TextCounts {
  words: number;
  characters: number;
  lines: number;
}

export const emptyCounts: TextCounts = { words: 0, characters: 0, lines: 0 };

const space = '\\t\\n\\v\\f\\r \\u00a0\\u1680\\u2000-\\u200a\\u202f\\u205f\\u3000\\u2028\\u2029\\ufeff';
const edges = new RegExp(`^[${space}]+|[${space}]+$`, 'g');
const runs = new RegExp(`[${space}]+`);

/** Counts of `text`; a surrogate pair is one character, a lone surrogate one too. */
export function countText(text: string): TextCounts {
  if (text === '') return emptyCounts;
  const trimmed = text.replace(edges, '');
  const words = trimmed === '' ? 0 : trimmed.split(runs).length;
  let characters = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c >= 0xd800 && c <= 0xdbff && i + 1 < text.length) {
      const d = text.charCodeAt(i + 1);
      if (d >= 0xdc00 && d <= 0xdfff) i++;
    }
    characters++;
  }
  let lines = 1;
  for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) lines++;
  return { words, characters, lines };
}
