// Word, character and line counts of a document's Markdown text, for the status bar.

export interface TextCounts {
  words: number;
  characters: number;
  lines: number;
}

export const emptyCounts: TextCounts = { words: 0, characters: 0, lines: 0 };

const isSpace = (c: number) =>
  (c >= 9 && c <= 13) ||
  c === 32 ||
  c === 0xa0 ||
  c === 0x1680 ||
  (c >= 0x2000 && c <= 0x200a) ||
  c === 0x2028 ||
  c === 0x2029 ||
  c === 0x202f ||
  c === 0x205f ||
  c === 0x3000 ||
  c === 0xfeff;

/** Counts of `text`; a surrogate pair is one character, a lone surrogate one too. */
export function countText(text: string): TextCounts {
  if (text === '') return emptyCounts;
  // One pass without building anything: a long document is counted as it opens.
  let words = 0;
  let characters = 0;
  let lines = 1;
  let inWord = false;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c > 32 && c < 127) {
      // Printable ASCII, most of any text: part of a word.
      if (!inWord) {
        inWord = true;
        words++;
      }
      characters++;
      continue;
    }
    if (c === 10) lines++;
    if (isSpace(c)) inWord = false;
    else if (!inWord) {
      inWord = true;
      words++;
    }
    if (c >= 0xd800 && c <= 0xdbff && i + 1 < text.length) {
      const d = text.charCodeAt(i + 1);
      if (d >= 0xdc00 && d <= 0xdfff) i++;
    }
    characters++;
  }
  return { words, characters, lines };
}

// Texts are compared a chunk at a time (the engine compares strings far faster than a loop of
// characters), large chunks first, then small ones, then characters.
const chunks = [65536, 1024];

/** The length of the longest common start of `a` and `b`, at most `limit`. */
function commonStart(a: string, b: string, limit: number): number {
  let at = 0;
  for (const chunk of chunks) while (at + chunk <= limit && a.slice(at, at + chunk) === b.slice(at, at + chunk)) at += chunk;
  while (at < limit && a.charCodeAt(at) === b.charCodeAt(at)) at++;
  return at;
}

/** The length of the longest common end of `a` and `b`, at most `limit`. */
function commonEnd(a: string, b: string, limit: number): number {
  let n = 0;
  for (const chunk of chunks) {
    while (n + chunk <= limit && a.slice(a.length - n - chunk, a.length - n) === b.slice(b.length - n - chunk, b.length - n)) n += chunk;
  }
  while (n < limit && a.charCodeAt(a.length - n - 1) === b.charCodeAt(b.length - n - 1)) n++;
  return n;
}

/** Counts of a stretch of a longer text: an empty stretch holds no line break. */
function stretchCounts(text: string): TextCounts {
  if (text === '') return emptyCounts;
  const counts = countText(text);
  return { ...counts, lines: counts.lines - 1 };
}

/**
 * The counts of `after`, given the counts of `before`: only the stretch where the two differ is
 * counted, widened to white space on both sides so no word is split. Equal to `countText(after)`.
 */
export function recountText(before: string, counts: TextCounts, after: string): TextCounts {
  if (before === after) return counts;
  if (before === '' || after === '') return countText(after);
  const shorter = Math.min(before.length, after.length);
  let start = commonStart(before, after, shorter);
  let end = commonEnd(before, after, shorter - start);
  while (start > 0 && !isSpace(before.charCodeAt(start - 1))) start--;
  while (end > 0 && !isSpace(before.charCodeAt(before.length - end))) end--;
  const gone = stretchCounts(before.slice(start, before.length - end));
  const come = stretchCounts(after.slice(start, after.length - end));
  return {
    words: counts.words - gone.words + come.words,
    characters: counts.characters - gone.characters + come.characters,
    lines: counts.lines - gone.lines + come.lines,
  };
}
