import type { Editor } from '@tiptap/core';
import { NodeSelection } from '@tiptap/pm/state';
import { promptDialog } from '../../foundation/dialogs';
import { errorText } from '../../foundation/errors';
import { revealInFileManager } from '../../foundation/ipc';
import { parsePositiveInteger } from '../markdown/imageMarkdown';
import type { ImageStorage } from './imageNode';
import { resolveImageTarget } from './resolveImageTarget';

export const widthInputMessage = "Enter a width in whole pixels, or leave it empty for the image's own size.";
export const notAFileMessage = "This image isn't a file on this computer.";

export type WidthInput = { kind: 'clear' } | { kind: 'width'; width: number } | { kind: 'invalid' };

/** An answer of the Width prompt: empty clears the size, whole pixels above 0 set it, anything else is refused. */
export function parseWidthInput(text: string): WidthInput {
  const trimmed = text.trim();
  if (trimmed === '') return { kind: 'clear' };
  if (!/^[0-9]+$/.test(trimmed)) return { kind: 'invalid' };
  const width = parsePositiveInteger(trimmed);
  return width === null ? { kind: 'invalid' } : { kind: 'width', width };
}

/** The selected image node and its position, or null. */
export function selectedImage(editor: Editor): { pos: number; attrs: Record<string, unknown> } | null {
  const sel = editor.state.selection;
  if (!(sel instanceof NodeSelection) || sel.node.type.name !== 'image') return null;
  return { pos: sel.from, attrs: sel.node.attrs };
}

/** Changes attributes of the image selected now, keeping the others, in one transaction. */
function setImageAttrs(editor: Editor, attrs: Record<string, unknown>): void {
  if (editor.isDestroyed) return;
  const image = selectedImage(editor);
  if (!image) return;
  const tr = editor.state.tr.setNodeMarkup(image.pos, undefined, { ...image.attrs, ...attrs });
  tr.setSelection(NodeSelection.create(tr.doc, image.pos));
  editor.view.dispatch(tr);
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/** The toolbar's actions on the selected image. */
export const imageToolbarActions = {
  async alt(editor: Editor): Promise<void> {
    const current = selectedImage(editor);
    if (!current) return;
    const answer = await promptDialog({
      title: 'Alt text',
      message: "Describes the image for screen readers and when it can't load",
      initialValue: text(current.attrs.alt),
    });
    if (answer) setImageAttrs(editor, { alt: answer });
  },

  async title(editor: Editor): Promise<void> {
    const current = selectedImage(editor);
    if (!current) return;
    const answer = await promptDialog({
      title: 'Title',
      message: 'Shown as a tooltip when the pointer rests on the image',
      initialValue: text(current.attrs.title),
      allowEmpty: true,
    });
    if (answer === null) return;
    setImageAttrs(editor, { title: answer === '' ? null : answer });
  },

  async width(editor: Editor, onError: (message: string) => void): Promise<void> {
    const current = selectedImage(editor);
    if (!current) return;
    const width = parsePositiveInteger(current.attrs.width);
    const answer = await promptDialog({
      title: 'Width',
      message: "Width in pixels. Leave empty for the image's own size.",
      placeholder: 'e.g. 400',
      initialValue: width === null ? '' : String(width),
      allowEmpty: true,
    });
    if (answer === null) return;
    const parsed = parseWidthInput(answer);
    if (parsed.kind === 'invalid') onError(widthInputMessage);
    else if (parsed.kind === 'clear') setImageAttrs(editor, { width: null, height: null });
    else setImageAttrs(editor, { width: parsed.width, height: null });
  },

  resetSize(editor: Editor): void {
    setImageAttrs(editor, { width: null, height: null });
  },

  async replace(editor: Editor, pickReplacement: () => Promise<string | null>): Promise<void> {
    const link = await pickReplacement();
    if (link) setImageAttrs(editor, { src: link });
  },

  async reveal(editor: Editor, onError: (message: string) => void): Promise<void> {
    const current = selectedImage(editor);
    if (!current) return;
    const storage = (editor.storage as unknown as { image: ImageStorage }).image;
    const target = resolveImageTarget(text(current.attrs.src), storage.documentPath);
    if (target.kind !== 'file') {
      onError(notAFileMessage);
      return;
    }
    try {
      await revealInFileManager(target.path);
    } catch (err) {
      onError(errorText(err));
    }
  },

  remove(editor: Editor): void {
    editor.chain().focus().deleteSelection().run();
  },
};
