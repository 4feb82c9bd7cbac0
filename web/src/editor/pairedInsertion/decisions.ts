/** Opening and closing characters typed in pairs, in order. */
export const bracketPairs: readonly [string, string][] = [
  ['(', ')'],
  ['[', ']'],
  ['{', '}'],
  ['"', '"'],
  ["'", "'"],
];

const closingOf = new Map(bracketPairs);
const closingOnly = new Set(bracketPairs.filter(([open, close]) => open !== close).map(([, close]) => close));

/** Whether `char` opens or closes a pair. */
export function isPairCharacter(char: string): boolean {
  return closingOf.has(char) || closingOnly.has(char);
}

/** Whether `before` followed by `after` is an opening character and its own closing one. */
export function isEmptyPair(before: string, after: string): boolean {
  return before !== '' && closingOf.get(before) === after;
}

/** Keys that format a selection instead of replacing it. */
export const markerKeys: readonly { char: string; mark: string; escalatesToMark: string | null }[] = [
  { char: '*', mark: 'italic', escalatesToMark: 'bold' },
  { char: '_', mark: 'italic', escalatesToMark: 'bold' },
  { char: '`', mark: 'code', escalatesToMark: null },
];

export type PairDecision =
  | { type: 'insert'; text: string; innerFrom: number; innerTo: number }
  | { type: 'skip-over' }
  | { type: 'none' };

export interface PairInput {
  char: string;
  hasSelection: boolean;
  selectedText: string;
  charAfterCursor: string;
  charBeforeCursor: string;
}

const letterOrDigit = /^[\p{L}\p{N}]$/u;

/** What typing a pair character does. */
export function decidePairedInsertion(input: PairInput): PairDecision {
  const { char, hasSelection, selectedText, charAfterCursor, charBeforeCursor } = input;
  if (closingOnly.has(char)) return !hasSelection && charAfterCursor === char ? { type: 'skip-over' } : { type: 'none' };
  const close = closingOf.get(char);
  if (close === undefined) return { type: 'none' };
  if (hasSelection) {
    return { type: 'insert', text: char + selectedText + close, innerFrom: char.length, innerTo: char.length + selectedText.length };
  }
  if (close === char) {
    if (charAfterCursor === char) return { type: 'skip-over' };
    if (letterOrDigit.test(charBeforeCursor)) return { type: 'none' };
  }
  return { type: 'insert', text: char + close, innerFrom: 1, innerTo: 1 };
}

export type MarkerKeyDecision = { type: 'set-mark'; mark: string } | { type: 'toggle-mark'; mark: string } | { type: 'none' };

/** What a marker key pressed over a selection does; a repeat is the same key over the same selection. */
export function decideMarkerKey(char: string, isRepeatOfLastPress: boolean): MarkerKeyDecision {
  const key = markerKeys.find((k) => k.char === char);
  if (!key) return { type: 'none' };
  if (!key.escalatesToMark) return { type: 'toggle-mark', mark: key.mark };
  return { type: 'set-mark', mark: isRepeatOfLastPress ? key.escalatesToMark : key.mark };
}
