import type { Editor } from '@tiptap/core';
import { useCallback } from 'react';
import { save } from '../../framework/dialog';
import { errorText } from '../../foundation/errors';
import { writeDocument, writePdfExport } from '../../foundation/ipc';
import { displayTitle, exportFileName } from '../../foundation/paths';
import { resolveTheme } from '../../foundation/theme';
import { editorToHtml } from '../markdown/conversions';
import { buildExportDocument, type ExportTheme, type PaperSize } from './buildExportDocument';
import { withFileImageSources } from './fileImageSources';
import { useLatestCallback } from '../../foundation/useLatestCallback';

export interface ExportContext {
  editor: Editor | null;
  documentPath: string | null;
  theme: string;
  exportPaperSize: string;
  onError: (message: string) => void;
}

/** The one message of every failed PDF hand-off. */
export const pdfExportFailedText = "Couldn't open the PDF export in your browser.";

const paperSize = (value: string): PaperSize => (value === 'letter' ? 'letter' : 'a4');

/** Saves the active document as a standalone HTML page where the user chooses. */
export async function exportHtml({ editor, documentPath, theme, exportPaperSize, onError }: ExportContext): Promise<void> {
  if (!editor || editor.isDestroyed) return;
  try {
    const path = await save({ defaultPath: exportFileName(documentPath), filters: [{ name: 'HTML', extensions: ['html'] }] });
    if (!path) return;
    const page = buildExportDocument(editorToHtml(editor), {
      title: displayTitle(documentPath),
      theme: (resolveTheme(theme) === 'dark' ? 'dark' : 'light') as ExportTheme,
      paperSize: paperSize(exportPaperSize),
    });
    await writeDocument(path, page, 'utf-8');
  } catch (err) {
    onError(errorText(err));
  }
}

/** Hands a light page that prints itself to the host, which opens it in the default program. */
export async function exportPdf({ editor, documentPath, exportPaperSize, onError }: ExportContext): Promise<void> {
  if (!editor || editor.isDestroyed) return;
  try {
    // The page is opened from the host's temporary folder: the document's images go by their
    // full file addresses.
    const page = buildExportDocument(withFileImageSources(editorToHtml(editor), documentPath), {
      title: displayTitle(documentPath),
      theme: 'light',
      paperSize: paperSize(exportPaperSize),
      autoPrint: true,
    });
    await writePdfExport(page, exportFileName(documentPath));
  } catch (err) {
    console.error('PDF export failed', err);
    onError(pdfExportFailedText);
  }
}

/** The two exports of the active document. */
export function useExport(context: ExportContext): { exportHtml: () => Promise<void>; exportPdf: () => Promise<void> } {
  // Each export runs with the context of the latest render.
  const run = useLatestCallback((exporter: (context: ExportContext) => Promise<void>) => exporter(context));
  return {
    exportHtml: useCallback(() => run(exportHtml), [run]),
    exportPdf: useCallback(() => run(exportPdf), [run]),
  };
}
