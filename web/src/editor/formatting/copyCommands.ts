import type { Editor } from '@tiptap/core';
import { editorToHtml, editorToMarkdown, editorToPlainText } from '../markdown/conversions';

/** The message shown when the clipboard refuses a copy. */
export const COPY_FAILED_MESSAGE = "Couldn't copy to the clipboard.";

/** Put the document's Markdown on the clipboard as plain text. */
export async function copyAsMarkdown(editor: Editor | null): Promise<void> {
  if (!editor) return;
  await navigator.clipboard.writeText(editorToMarkdown(editor));
}

/** Put the document on the clipboard as one item with an HTML and a plain-text form. */
export async function copyAsFormattedText(editor: Editor | null): Promise<void> {
  if (!editor) return;
  const html = editorToHtml(editor);
  const text = editorToPlainText(editor);
  const item = new ClipboardItem({
    'text/html': new Blob([html], { type: 'text/html' }),
    'text/plain': new Blob([text], { type: 'text/plain' }),
  });
  await navigator.clipboard.write([item]);
}

/** Run a copy action; a failure is reported with the clipboard message. */
export async function runClipboardCopy(action: () => Promise<void>, reportError: (message: string) => void): Promise<void> {
  try {
    await action();
  } catch {
    reportError(COPY_FAILED_MESSAGE);
  }
}
