// Shows one tab's document in an editor (or the source view) and reports what the user does
// to the document model the tab list owns.

import { imageFilesFromClipboard, imageFilesFromPastedSlice, type ImageFile } from '../../editor/image/imageInsertion';
import type { Editor } from '@tiptap/core';
import { useCallback, useEffect, useMemo, useRef, useSyncExternalStore } from 'react';
import { MarkdownEditor, type MarkdownEditorOptions, type PastedImages, type ViewState } from '../../editor/MarkdownEditor';
import type { SourceViewProps } from '../../editor/SourceView';
import { formattedPlace, restoreFormattedPlace, type ReadingPlace } from '../../editor/modes/readingPlace';
import { takeBackMarkdown, type ChangedRange } from '../../editor/modes/changedBlocks';
import { completeLoading } from '../../editor/markdown/markdownExtension';
import { ignoreFailure } from '../../framework/ignored';
import { updateRecentFileViewState } from '../../foundation/ipc';
import type { DocumentModel } from './documentModel';
import { useExternalChangeGuard } from './externalChangeGuard';
import { useAutoSave, type AutoSaveOptions } from './useAutoSave';
import { lazyPart } from '../lazyPart';
import { useLatestCallback } from '../../foundation/useLatestCallback';

/** Source mode's plain-text view; its editing library loads when source mode is first on. */
const SourceView = lazyPart<SourceViewProps>(() => import('../../editor/SourceView').then((m) => m.SourceView), 'The source view');

/** How the editors of a window show their documents. */
export interface EditorOptions extends Required<Pick<MarkdownEditorOptions, 'focusMode' | 'typewriterMode' | 'strikethroughCompletedTasks' | 'spellCheck' | 'spellCheckUnderline'>> {
  sourceMode: boolean;
}

export interface DocumentTabProps {
  tabId: string;
  model: DocumentModel;
  active: boolean;
  options: EditorOptions;
  autoSave: AutoSaveOptions;
  /** The tab's editor is up (an editor) or gone (null, with the editor that went). */
  onEditorChange: (tabId: string, editor: Editor | null, previous?: Editor) => void;
  onNotice: (message: string) => void;
  /** Pasted image files, for the window to store and insert. */
  onPasteImageFiles?: (files: ImageFile[]) => void;
}

/**
 * Loads the text edited in source mode back into the tab's editor. Source mode ends for every tab
 * at once, and the editor of a tab not on screen is not editable: it is let take the text all the
 * same, or its next edit would write its older text over the source edits.
 */
function takeBackSource(editor: Editor, before: string, markdown: string, ranges?: ChangedRange[]): void {
  const shown = editor.isEditable;
  if (!shown) editor.setEditable(true, false);
  try {
    takeBackMarkdown(editor, before, markdown, ranges);
  } finally {
    if (!shown) editor.setEditable(false, false);
  }
}

export function DocumentTab({ tabId, model, active, options, autoSave, onEditorChange, onNotice, onPasteImageFiles }: DocumentTabProps) {
  const state = useSyncExternalStore(model.subscribe, model.getState);
  const { doc, errorMessage, viewState, instanceId } = state;
  const opening = state.life.kind === 'opening';
  // Only the document on screen takes keys, and not while its file is being read in (the text
  // read would replace what was typed).
  const takesInput = active && !opening;
  useAutoSave(model, autoSave);

  const notify = useLatestCallback((message: string) => onNotice(message));
  useEffect(() => {
    if (errorMessage === null) return;
    notify(errorMessage);
    model.dismissError();
  }, [model, errorMessage, notify]);

  useExternalChangeGuard({
    documentPath: doc.path,
    documentModifiedMs: doc.modifiedMs,
    reloadFromDisk: model.reloadFromDisk,
    acknowledgeExternalChange: model.acknowledgeExternalChange,
    onNotice: notify,
  });

  const onViewStateChange = useCallback(
    (view: ViewState) => {
      const path = model.getState().doc.path;
      if (path !== null) updateRecentFileViewState(path, view.cursorPos, view.scrollTop).catch(ignoreFailure('remembering the caret'));
    },
    [model],
  );

  // Source mode round trip: the editor takes the source text back when it changed, and the
  // writer's place (caret and scroll, by top-level block) goes along each way.
  const editorRef = useRef<Editor | null>(null);
  const sourceStart = useRef<string | null>(null);
  const { sourceMode } = options;
  const shownSource = useRef(sourceMode);
  const enterPlace = useRef<ReadingPlace | null>(null);
  const leavePlace = useRef<ReadingPlace | null>(null);
  /** What the source view changed in the text it opened with, as it went (null: not known). */
  const leaveChanges = useRef<ChangedRange[] | null>(null);
  if (sourceMode && !shownSource.current && editorRef.current) {
    // Measured before the formatted view hides, while its layout still stands.
    // Its place in the Markdown it writes, which the source view is about to show.
    enterPlace.current = formattedPlace(editorRef.current);
  }
  shownSource.current = sourceMode;
  useEffect(() => {
    if (sourceMode) {
      // The source view shows the whole text: the rest of a document still coming in goes in
      // first, so the text handed over is the editor's, not the file's read again.
      completeLoading(editorRef.current);
      model.flushPendingEdit();
      sourceStart.current = model.getState().doc.content;
      return;
    }
    const before = sourceStart.current;
    sourceStart.current = null;
    // The source view hands over its last change as it goes; take it here in any case.
    model.flushPendingEdit();
    const now = model.getState().doc.content;
    const editor = editorRef.current;
    if (before === null || !editor) return;
    const ranges = leaveChanges.current;
    leaveChanges.current = null;
    if (before !== now) takeBackSource(editor, before, now, ranges ?? undefined);
    const place = leavePlace.current;
    leavePlace.current = null;
    if (place) restoreFormattedPlace(editor, now, place);
  }, [sourceMode, model]);
  const onLeaveSource = useCallback((place: ReadingPlace) => (leavePlace.current = place), []);
  const onLeaveChanges = useCallback((ranges: ChangedRange[] | null) => (leaveChanges.current = ranges), []);

  const onReady = useCallback(
    (editor: Editor) => {
      editorRef.current = editor;
      onEditorChange(tabId, editor);
    },
    [tabId, onEditorChange],
  );
  const onDestroy = useCallback(
    (editor: Editor) => {
      if (editorRef.current === editor) editorRef.current = null;
      onEditorChange(tabId, null, editor);
    },
    [tabId, onEditorChange],
  );

  // The editor and the source view of each load hand their edits to the model through the
  // model's ports for that load.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const [port, sourcePort] = useMemo(() => [model.editorPort(), model.editorPort('source')], [model, instanceId]);
  useEffect(() => () => model.setEditFlush('source', null), [model]);
  const images = useMemo<PastedImages | undefined>(
    () => (onPasteImageFiles ? { fromClipboard: imageFilesFromClipboard, fromPastedSlice: imageFilesFromPastedSlice, insert: onPasteImageFiles } : undefined),
    [onPasteImageFiles],
  );
  return (
    <div
      className={active ? 'document-tab' : 'document-tab document-tab--hidden'}
      data-tab-id={tabId}
      aria-busy={opening || undefined}
    >
      {opening && <div className="document-opening" aria-hidden="true" />}
      <MarkdownEditor
        key={instanceId}
        document={port}
        options={options}
        initialView={{ cursorPos: viewState.cursorPos ?? undefined, scrollTop: viewState.scrollTop ?? undefined }}
        documentPath={doc.path}
        hidden={sourceMode}
        active={takesInput}
        images={images}
        onViewStateChange={onViewStateChange}
        onReady={onReady}
        onDestroy={onDestroy}
      />
      {sourceMode && (
        <SourceView
          document={sourcePort}
          value={doc.content}
          active={takesInput}
          initialPlace={enterPlace.current}
          onLeave={onLeaveSource}
          onLeaveChanges={onLeaveChanges}
          onLoadError={onNotice}
        />
      )}
    </div>
  );
}
