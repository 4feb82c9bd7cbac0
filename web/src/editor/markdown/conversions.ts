import { getHTMLFromFragment, getTextBetween, getTextSerializersFromSchema, type Editor } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { writeMarkdownByBlocks } from './blockMarkdown';
import { completeLoading } from './markdownExtension';
import { markerFreeDocument } from '../syntaxMarkers/stripSyntaxMarkers';

/** Plain text of `doc` between two positions: blocks separated by a blank line, atoms by their text forms. */
export function plainTextBetween(doc: PMNode, from: number, to: number): string {
  return getTextBetween(doc, { from, to }, { blockSeparator: '\n\n', textSerializers: getTextSerializersFromSchema(doc.type.schema) });
}

// The whole-document conversions read in first whatever of a long document is still to come,
// so none ever gives part of it.

/** The Markdown of the whole document, without syntax markers and without a final line break. */
export function editorToMarkdown(editor: Editor): string {
  completeLoading(editor);
  return writeMarkdownByBlocks(markerFreeDocument(editor.state.doc));
}

/** The HTML of the whole marker-free document, in the schema's own HTML forms. */
export function editorToHtml(editor: Editor): string {
  completeLoading(editor);
  const doc = markerFreeDocument(editor.state.doc);
  return getHTMLFromFragment(doc.content, doc.type.schema);
}

/** The plain text of the whole marker-free document. */
export function editorToPlainText(editor: Editor): string {
  completeLoading(editor);
  const doc = markerFreeDocument(editor.state.doc);
  return plainTextBetween(doc, 0, doc.content.size);
}
