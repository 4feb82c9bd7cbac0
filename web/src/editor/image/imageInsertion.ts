import type { Editor } from '@tiptap/core';
import type { Slice } from '@tiptap/pm/model';
import { useState } from 'react';
import { defaultPreferences } from '../../foundation/defaultPreferences';
import { errorText, errorTexts } from '../../foundation/errors';
import { insertImageFromBytes, insertImageFromFile, openImageFileDialog } from '../../foundation/ipc';
import { basename, imageTypes, stripExtension } from '../../foundation/paths';
import type { ImageInsertOptions, Preferences } from '../../foundation/types';
import { percentEncodeLink } from '../markdown/imageMarkdown';
import { useLatestCallback } from '../../foundation/useLatestCallback';

/** A pasted or dropped image file with the extension its type gives. */
export interface ImageFile {
  file: File;
  extension: string;
}

/** The alternative text of an image picked from `path`: its file name without the extension. */
export function altTextFromPath(path: string): string {
  return path === '' ? '' : stripExtension(basename(path));
}

function imageExtension(mime: string): string | null {
  const type = mime.split(';')[0].trim().toLowerCase();
  return imageTypes.find((t) => t.mime === type)?.extensions[0] ?? null;
}

/** The image files of clipboard or drop data, in its order, each with its type's extension. */
export function imageFilesFromClipboard(data: DataTransfer | null): ImageFile[] {
  if (!data) return [];
  let files = Array.from(data.files ?? []);
  if (files.length === 0) {
    files = [];
    for (const item of Array.from(data.items ?? [])) {
      if (item.kind !== 'file') continue;
      const file = item.getAsFile();
      if (file) files.push(file);
    }
  }
  const found: ImageFile[] = [];
  for (const file of files) {
    const extension = imageExtension(file.type);
    if (extension) found.push({ file, extension });
  }
  return found;
}

/**
 * The pictures of a paste that the webview made itself: it pastes a copied picture (not a file)
 * into the page as an image held at a blob address of this page, and hands the page no clipboard
 * data for it. Null when the pasted content holds no such image; otherwise the images read back
 * as files, in their order (one that cannot be read, or is of no image type we keep, is left
 * out).
 */
export function imageFilesFromPastedSlice(slice: Slice): Promise<ImageFile[]> | null {
  const sources: string[] = [];
  slice.content.descendants((node) => {
    const src = node.type.name === 'image' ? node.attrs.src : null;
    if (typeof src === 'string' && src.startsWith('blob:')) sources.push(src);
  });
  return sources.length ? readBlobImages(sources) : null;
}

async function readBlobImages(sources: string[]): Promise<ImageFile[]> {
  const settled = await Promise.allSettled(
    sources.map(async (src) => {
      const blob = await (await fetch(src)).blob();
      const extension = imageExtension(blob.type);
      if (!extension) throw new Error(`a pasted image of the type "${blob.type}"`);
      return { file: new File([blob], `pasted.${extension}`, { type: blob.type }), extension };
    }),
  );
  const found: ImageFile[] = [];
  for (const result of settled) {
    if (result.status === 'fulfilled') found.push(result.value);
    else console.error('a pasted image could not be read', result.reason);
  }
  return found;
}

export interface ImageInsertionContext {
  editor: Editor | null;
  documentPath: string | null;
  preferences: Preferences | null;
  onError: (message: string) => void;
}

const insertOptions = (preferences: Preferences | null): ImageInsertOptions => ({
  behavior: preferences?.imageInsertBehavior ?? defaultPreferences.imageInsertBehavior,
  assetsFolderName: preferences?.imageAssetsFolderName ?? defaultPreferences.imageAssetsFolderName,
});

const live = (editor: Editor | null): editor is Editor => !!editor && !editor.isDestroyed;

/** Without a saved document there is no folder for images: says so and answers false. */
function needsPath(context: ImageInsertionContext): context is ImageInsertionContext & { documentPath: string } {
  if (context.documentPath) return true;
  context.onError(errorTexts.DocumentNotSaved);
  return false;
}

/** Stores the image at `path` for the document (copied or linked, as the preferences say) and inserts it. */
export async function insertImageFromPath(context: ImageInsertionContext, path: string): Promise<void> {
  if (!needsPath(context)) return;
  try {
    const link = await insertImageFromFile(context.documentPath, path, insertOptions(context.preferences));
    if (!live(context.editor)) return;
    context.editor.chain().focus().setImage({ src: percentEncodeLink(link), alt: altTextFromPath(path) }).run();
  } catch (err) {
    context.onError(errorText(err));
  }
}

/** Stores pasted image files, all at once, and inserts those that were stored in their order. */
export async function insertImageFiles(context: ImageInsertionContext, files: ImageFile[]): Promise<void> {
  if (files.length === 0 || !needsPath(context)) return;
  const { documentPath, preferences } = context;
  const options = insertOptions(preferences);
  const settled = await Promise.allSettled(
    files.map(async ({ file, extension }) => {
      const bytes = new Uint8Array(await file.arrayBuffer());
      return insertImageFromBytes(documentPath, bytes, extension, options);
    }),
  );
  const links: string[] = [];
  for (const result of settled) {
    if (result.status === 'fulfilled') links.push(result.value);
    else context.onError(errorText(result.reason));
  }
  if (links.length === 0 || !live(context.editor)) return;
  const nodes = links.map((link) => ({ type: 'image', attrs: { src: percentEncodeLink(link), alt: '' } }));
  context.editor.chain().focus().insertContent(nodes).run();
}

/** Asks for an image file and inserts it. */
export async function pickImage(context: ImageInsertionContext): Promise<void> {
  if (!needsPath(context)) return;
  let path: string | null;
  try {
    path = await openImageFileDialog();
  } catch (err) {
    context.onError(errorText(err));
    return;
  }
  if (path) await insertImageFromPath(context, path);
}

/** Asks for an image file, stores it for the document and answers its link (null when none). */
export async function pickAndStoreImage(context: ImageInsertionContext): Promise<string | null> {
  if (!needsPath(context)) return null;
  try {
    const path = await openImageFileDialog();
    if (!path) return null;
    const link = await insertImageFromFile(context.documentPath, path, insertOptions(context.preferences));
    return percentEncodeLink(link);
  } catch (err) {
    context.onError(errorText(err));
    return null;
  }
}

export interface ImageInsertion {
  insertImageFromPath: (path: string) => Promise<void>;
  insertImageFiles: (files: ImageFile[]) => Promise<void>;
  pickImage: () => Promise<void>;
  pickAndStoreImage: () => Promise<string | null>;
}

/** The ways an image enters the active document, bound to the window's active editor and path. */
export function useImageInsertion(context: ImageInsertionContext): ImageInsertion {
  // Each way runs with the context of the latest render.
  const current = useLatestCallback(() => context);
  const [bound] = useState(() => ({
    insertImageFromPath: (path: string) => insertImageFromPath(current(), path),
    insertImageFiles: (files: ImageFile[]) => insertImageFiles(current(), files),
    pickImage: () => pickImage(current()),
    pickAndStoreImage: () => pickAndStoreImage(current()),
  }));
  return bound;
}
