// Binds one tab to its document model and editor.

import type { Editor } from '@tiptap/core';
import { useCallback, useEffect, useRef } from 'react';
import { MarkdownEditor, type ViewState } from '../../editor/MarkdownEditor';
import { SourceView } from '../../editor/SourceView';
import { setEditorMarkdown } from '../../editor/setEditorMarkdown';
import { updateRecentFileViewState, watchDocument } from '../../foundation/ipc';
import { displayTitle } from '../../foundation/paths';
import type { RecentEntry, TabSeedPayload } from '../../foundation/types';
import { countText, type TextCounts } from './countText';
import { useExternalChangeGuard } from './externalChangeGuard';
import type { SaveStatus } from './documentModel';
import { useDocument, type AutoSaveOptions } from './useDocument';

export interface TabMeta {
  path: string | null;
  title: string;
  isDirty: boolean;
  saveStatus: SaveStatus;
}

export interface TabActions {
  save: () => Promise<boolean>;
  saveAs: () => Promise<boolean>;
  retargetPath: (newPath: string) => Promise<void>;
}

export interface DocumentTabProps {
  tabId: string;
  active: boolean;
  initialMarkdown: string;
  initialPath: string | null;
  seed?: TabSeedPayload;
  sourceMode: boolean;
  focusMode: boolean;
  typewriterMode: boolean;
  strikethroughCompletedTasks: boolean;
  spellCheck: boolean;
  spellCheckUnderline: boolean;
  autoSaveOptions: AutoSaveOptions;
  getRecentViewState?: (path: string) => RecentEntry | null | undefined;
  onRecentFilesChanged?: (entries: RecentEntry[]) => void;
  onMetaChange: (tabId: string, meta: TabMeta) => void;
  onEditorReady: (tabId: string, editor: Editor) => void;
  onEditorDestroy: (tabId: string, editor: Editor) => void;
  onRegisterActions: (tabId: string, actions: TabActions) => void;
  onRegisterSnapshot: (tabId: string, snapshot: () => TabSeedPayload) => void;
  onCountsChange: (tabId: string, counts: TabCounts) => void;
  onNotice: (message: string) => void;
}

type TabCounts = TextCounts;

export function DocumentTab(props: DocumentTabProps) {
  const { tabId } = props;
  const latest = useRef(props);
  latest.current = props;
  const document = useDocument(
    props.initialMarkdown,
    { ...props.autoSaveOptions, onRecentFilesChanged: props.onRecentFilesChanged },
    props.getRecentViewState,
    props.seed,
  );
  const { model, doc, isDirty, saveStatus, errorMessage, opening } = document;

  // First mount: watch a seed's file, or read the initial file.
  const started = useRef(false);
  useEffect(() => {
    model.attach();
    if (!started.current) {
      started.current = true;
      const { seed, initialPath } = latest.current;
      if (seed) {
        if (seed.path !== null) watchDocument(seed.path).catch(() => {});
      } else if (initialPath !== null) {
        void model.openDocument(initialPath);
      }
    }
    return () => model.detach();
  }, [model]);

  useEffect(() => {
    const p = latest.current;
    p.onRegisterActions(tabId, { save: model.saveDocument, saveAs: model.saveDocumentAs, retargetPath: model.retargetPath });
    p.onRegisterSnapshot(tabId, () => {
      const d = model.snapshot();
      return { ...d, title: displayTitle(d.path) };
    });
  }, [model, tabId]);

  const title = displayTitle(doc.path);
  useEffect(() => {
    latest.current.onMetaChange(tabId, { path: doc.path, title, isDirty, saveStatus });
  }, [tabId, doc.path, title, isDirty, saveStatus]);

  useEffect(() => {
    latest.current.onCountsChange(tabId, countText(doc.content));
  }, [tabId, doc.content]);

  useEffect(() => {
    if (errorMessage === null) return;
    latest.current.onNotice(errorMessage);
    model.dismissError();
  }, [model, errorMessage]);

  useExternalChangeGuard({
    documentPath: doc.path,
    documentModifiedMs: doc.modifiedMs,
    reloadFromDisk: model.reloadFromDisk,
    acknowledgeExternalChange: model.acknowledgeExternalChange,
    onNotice: (message) => latest.current.onNotice(message),
  });

  const onViewStateChange = useCallback(
    (view: ViewState) => {
      const path = model.getState().doc.path;
      if (path !== null) updateRecentFileViewState(path, view.cursorPos, view.scrollTop).catch(() => {});
    },
    [model],
  );

  // Source mode round trip: the editor takes the source text back when it changed.
  const editorRef = useRef<Editor | null>(null);
  const sourceStart = useRef<string | null>(null);
  useEffect(() => {
    if (props.sourceMode) {
      model.flushPendingEdit();
      sourceStart.current = model.getState().doc.content;
      return;
    }
    const before = sourceStart.current;
    sourceStart.current = null;
    const now = model.getState().doc.content;
    if (before !== null && before !== now && editorRef.current) setEditorMarkdown(editorRef.current, now);
  }, [props.sourceMode, model]);

  const onReady = useCallback(
    (editor: Editor) => {
      editorRef.current = editor;
      latest.current.onEditorReady(tabId, editor);
    },
    [tabId],
  );
  const onDestroy = useCallback(
    (editor: Editor) => {
      if (editorRef.current === editor) editorRef.current = null;
      latest.current.onEditorDestroy(tabId, editor);
    },
    [tabId],
  );

  const { viewState, instanceId } = document;
  const onChangeMarkdown = useCallback((markdown: string) => model.setContentFrom(instanceId, markdown), [model, instanceId]);
  const onChangePending = useCallback(() => model.markEditPending(instanceId), [model, instanceId]);
  const onFlushReady = useCallback((flush: (() => void) | null) => model.setEditFlush(flush), [model]);
  return (
    <div
      className={props.active ? 'document-tab' : 'document-tab document-tab--hidden'}
      data-tab-id={tabId}
      aria-busy={opening || undefined}
    >
      {opening && <div className="document-opening" aria-hidden="true" />}
      <MarkdownEditor
        key={instanceId}
        initialMarkdown={doc.content}
        initialCursorPos={viewState.cursorPos ?? undefined}
        initialScrollTop={viewState.scrollTop ?? undefined}
        documentPath={doc.path}
        hidden={props.sourceMode}
        focusMode={props.focusMode}
        typewriterMode={props.typewriterMode}
        strikethroughCompletedTasks={props.strikethroughCompletedTasks}
        spellCheck={props.spellCheck}
        spellCheckUnderline={props.spellCheckUnderline}
        onChangeMarkdown={onChangeMarkdown}
        onChangePending={onChangePending}
        onFlushReady={onFlushReady}
        onViewStateChange={onViewStateChange}
        onReady={onReady}
        onDestroy={onDestroy}
      />
      {props.sourceMode && <SourceView value={doc.content} onChange={model.setContent} />}
    </div>
  );
}
