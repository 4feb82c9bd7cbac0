/** A word to check, with its bounds in the text it came from (or, once mapped, in the document). */
export interface SpellWord {
  word: string;
  from: number;
  to: number;
}

const TOKEN = /[^\s]+/gu;
/** Letters, then letters and marks, then groups of an apostrophe and at least one letter or mark. */
const RUN = /\p{L}[\p{L}\p{M}]*(?:['\u2019][\p{L}\p{M}]+)*/gu;

/** A token that is a number, an address, a path or a file name is not prose. */
function skipToken(token: string): boolean {
  return /[0-9]|:\/\/|[@/\\_]/.test(token) || /\.\p{L}{1,4}$/u.test(token);
}

/** Whether a run is worth checking: two code units at least, and not an all-capitals abbreviation. */
function keepRun(run: string): boolean {
  if (run.length < 2) return false;
  const upper = run.toUpperCase();
  return upper !== run || upper === run.toLowerCase();
}

/** The words of `text` to check for spelling, in text order. */
export function tokenizeSpellWords(text: string): SpellWord[] {
  const words: SpellWord[] = [];
  for (const token of text.matchAll(TOKEN)) {
    const tokenText = token[0];
    if (skipToken(tokenText)) continue;
    for (const run of tokenText.matchAll(RUN)) {
      if (!keepRun(run[0])) continue;
      const from = token.index! + run.index!;
      words.push({ word: run[0], from, to: from + run[0].length });
    }
  }
  return words;
}
