// Line endings and the final newline: found in the raw text of a file, restored when it is written.

export type LineEnding = '\n' | '\r\n';

export interface LineEndingInfo {
  eol: LineEnding;
  finalNewline: boolean;
}

/** CRLF when the text holds "\r\n" anywhere, else LF; and whether it ends with "\n". */
export function detectLineEndings(raw: string): LineEndingInfo {
  return { eol: raw.includes('\r\n') ? '\r\n' : '\n', finalNewline: raw.endsWith('\n') };
}

/**
 * The text as it goes to the file: one "\n" appended to a non-empty text when the file had a
 * final newline, then every "\n" written as the file's line ending. Mixed endings become CRLF.
 */
export function prepareForWrite(text: string, { eol, finalNewline }: LineEndingInfo): string {
  let out = finalNewline && text !== '' ? `${text}\n` : text;
  if (eol === '\r\n') out = out.replace(/\r?\n/g, '\r\n');
  return out;
}
