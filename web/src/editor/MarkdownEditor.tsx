import type { Editor } from '@tiptap/core';
import type { Node as ProseMirrorNode } from '@tiptap/pm/model';
import { EditorContent, useEditor } from '@tiptap/react';
import './editorSurface.css';
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { afterPaintWhenIdle } from './afterPaintWhenIdle';
import { editorToMarkdown } from './conversions';
import { createEditorExtensions } from './createEditorExtensions';
import { centerCaretInView as centerCaret } from './modes/centerCaretInView';
import { writeMarkdown } from './markdown/markdownWriter';
import { PreservedWhitespace } from './preservedWhitespace';
import { markerFreeDocument, markerFreePosition } from './syntaxMarkers/stripSyntaxMarkers';
import { SYNTAX_REVEAL_SYNC_META } from './syntaxReveal/syncSyntaxMarkers';
import { defaultPreferences } from '../foundation/defaultPreferences';
import { focusShownSurface } from './keyboardFocus';

/** Quiet time after the last selection change or scroll before the view state is reported. */
export const viewStateReportDelayMs = 500;

/**
 * The pause after the last change before the document's Markdown is written. Writing out a
 * document is work over all of it, which no keystroke should pay for; typing on without a pause
 * writes nothing (autosave waits for a longer pause anyway), and whatever needs the text sooner
 * (save, save as, moving the tab, source mode) asks for it through the flush.
 */
export const deferredReportDelayMs = 300;

/**
 * A pause timer that fires this many ms late found the page busy when the pause should have
 * ended: a key into a very long document takes longer than the pause itself. It then waits once
 * more, so that a write of the whole document does not follow every key typed into it.
 */
const busyLateMs = 50;


export interface ViewState {
  /** Selection start, as a position in the marker-free document. */
  cursorPos: number;
  /** Scroll offset of the scroll region in pixels. */
  scrollTop: number;
}

export interface MarkdownEditorProps {
  initialMarkdown: string;
  initialCursorPos?: number;
  initialScrollTop?: number;
  onReady?: (editor: Editor) => void;
  onDestroy?: (editor: Editor) => void;
  onChangeMarkdown?: (markdown: string) => void;
  /** A change whose Markdown comes later, through `onChangeMarkdown`. */
  onChangePending?: () => void;
  /**
   * The Markdown of the document as first shown, written out when the page is idle after the
   * first paint, or at once through the flush.
   */
  onNormalized?: (markdown: string) => void;
  /** Receives the function that writes a pending change out at once (null on unmount). */
  onFlushReady?: (flush: (() => void) | null) => void;
  onViewStateChange?: (viewState: ViewState) => void;
  placeholder?: string | null;
  editable?: boolean;
  hidden?: boolean;
  /**
   * Whether the editor's document is the one on screen and ready for the user (default true).
   * Only then, and while not `hidden`, does the editor take input; it takes the keyboard focus
   * each time it comes on screen.
   */
  active?: boolean;
  focusMode?: boolean;
  typewriterMode?: boolean;
  strikethroughCompletedTasks?: boolean;
  spellCheck?: boolean;
  spellCheckUnderline?: boolean;
  documentPath?: string | null;
  onPasteImageFiles?: (files: { file: File; extension: string }[]) => void;
  /** Finds pasted image files (the image module supplies it). */
  imageFilesFromClipboard?: (data: DataTransfer | null) => { file: File; extension: string }[];
  /** Centres the caret in typewriter mode; the typewriter centring unless given. */
  centerCaretInView?: (editor: Editor) => void;
}

function keepNodeViews(): void {}

let firstEditorMarked = false;
/** Leaves a performance mark when the page's first editor is ready, for start-up figures. */
function markFirstEditorReady(): void {
  if (firstEditorMarked || typeof performance?.mark !== 'function') return;
  firstEditorMarked = true;
  performance.mark('editor-ready');
}

/** The formatted editing surface of one document tab. */
export function MarkdownEditor(props: MarkdownEditorProps) {
  const latest = useRef(props);
  latest.current = props;
  const scrollRef = useRef<HTMLDivElement>(null);
  const pending = useRef<{ editor: Editor; timer: ReturnType<typeof setTimeout> } | null>(null);
  /** The document as first shown, until its Markdown has been written out. */
  const firstDocument = useRef<ProseMirrorNode | null>(null);
  const [writeFirstDocument] = useState(() => () => {
    const doc = firstDocument.current;
    firstDocument.current = null;
    if (doc) latest.current.onNormalized?.(writeMarkdown(markerFreeDocument(doc)));
  });
  const [flushPending] = useState(() => () => {
    writeFirstDocument();
    const p = pending.current;
    if (!p) return;
    clearTimeout(p.timer);
    pending.current = null;
    if (!p.editor.isDestroyed) latest.current.onChangeMarkdown?.(editorToMarkdown(p.editor));
  });

  const [writeAfterPause] = useState(() => {
    const arm = (waitedOnce: boolean): ReturnType<typeof setTimeout> => {
      const due = Date.now() + deferredReportDelayMs;
      return setTimeout(() => {
        const p = pending.current;
        if (p && !waitedOnce && Date.now() - due > busyLateMs) p.timer = arm(true);
        else flushPending();
      }, deferredReportDelayMs);
    };
    return () => arm(false);
  });

  // An editor off screen (another tab's, or behind the source view) takes no input whatever
  // the page's selection says: the webview would otherwise type into it at the selection.
  const onScreen = (props.active ?? true) && !props.hidden;
  const [canEdit] = useState(props.editable ?? true);
  const editor = useEditor(
    {
      extensions: [
        ...createEditorExtensions({ placeholder: props.placeholder, documentPath: props.documentPath ?? null }),
        PreservedWhitespace,
      ],
      content: props.initialMarkdown,
      editable: canEdit && onScreen,
      immediatelyRender: true,
      shouldRerenderOnTransaction: false,
      editorProps: {
        // The program draws its own spelling marks; the webview's would double them.
        attributes: { spellcheck: 'false' },
        handleScrollToSelection: (view) => {
          const { typewriterMode, centerCaretInView = centerCaret } = latest.current;
          if (!typewriterMode) return false;
          const ed = (view.dom as HTMLElement & { editor?: Editor }).editor;
          if (ed) centerCaretInView(ed);
          return true;
        },
        handlePaste: (_view, event) => {
          const { onPasteImageFiles, imageFilesFromClipboard } = latest.current;
          if (!onPasteImageFiles || !imageFilesFromClipboard) return false;
          const files = imageFilesFromClipboard(event.clipboardData);
          if (!files.length) return false;
          onPasteImageFiles(files);
          return true;
        },
      },
      onUpdate: ({ editor: ed, transaction, appendedTransactions }) => {
        const onChange = latest.current.onChangeMarkdown;
        if (!onChange) return;
        // Changes made only to keep syntax markers in step are not the user's, and neither
        // are those plugins append to a transaction that changed nothing (the trailing
        // paragraph added after the first selection, for one).
        const changedByUser =
          transaction.docChanged &&
          [transaction, ...appendedTransactions].some((tr) => tr.docChanged && !tr.getMeta(SYNTAX_REVEAL_SYNC_META));
        if (!changedByUser) return;
        const wasPending = pending.current !== null;
        if (wasPending) clearTimeout(pending.current!.timer);
        pending.current = null;
        if (!wasPending) latest.current.onChangePending?.();
        pending.current = { editor: ed, timer: writeAfterPause() };
      },
    },
    [],
  );

  // The view got its node views when it was built. The content component would set them again
  // once it moves the view into the page, and new node views make the view draw and lay out the
  // whole document once more: seconds for a large one. None of ours render through React.
  if (editor && !editor.isDestroyed) editor.createNodeViews = keepNodeViews;

  // Coming on screen the editor takes input and the keyboard; going off screen it lets go of both.
  useLayoutEffect(() => {
    if (!editor || editor.isDestroyed) return;
    const editable = canEdit && onScreen;
    if (editor.isEditable !== editable) editor.setEditable(editable, false);
    if (onScreen) focusShownSurface(() => editor.view.focus());
    else if (editor.view.hasFocus()) (editor.view.dom as HTMLElement).blur();
  }, [editor, canEdit, onScreen]);

  // The Markdown of the document as first shown is written once the page is idle after the
  // first paint, so opening a document draws it before anything else.
  useEffect(() => {
    if (!editor || !latest.current.onNormalized) return;
    firstDocument.current = editor.state.doc;
    const cancel = afterPaintWhenIdle(writeFirstDocument);
    return () => {
      cancel();
      writeFirstDocument();
    };
  }, [editor, writeFirstDocument]);

  // Once the editor exists: hand it out, restore caret and scroll once.
  useEffect(() => {
    if (!editor) return;
    latest.current.onReady?.(editor);
    markFirstEditorReady();
    const { initialCursorPos, initialScrollTop } = latest.current;
    if (typeof initialCursorPos === 'number') {
      const pos = Math.max(0, Math.min(initialCursorPos, editor.state.doc.content.size));
      editor.commands.setTextSelection(pos);
    }
    if (typeof initialScrollTop === 'number' && scrollRef.current) scrollRef.current.scrollTop = initialScrollTop;
    return () => latest.current.onDestroy?.(editor);
  }, [editor]);

  // A pending change can be written out on request, and is written out when the editor goes (a
  // replaced document's editor no longer reaches its model, so nothing stale is taken).
  useEffect(() => {
    latest.current.onFlushReady?.(flushPending);
    return () => {
      latest.current.onFlushReady?.(null);
      flushPending();
    };
  }, [flushPending]);

  // The debounced view-state report.
  const onViewStateChange = props.onViewStateChange;
  useEffect(() => {
    if (!editor || !onViewStateChange) return;
    let timer: ReturnType<typeof setTimeout> | null = null;
    const report = () => {
      const cursorPos = markerFreePosition(editor.state.doc, editor.state.selection.from);
      onViewStateChange({ cursorPos, scrollTop: scrollRef.current?.scrollTop ?? 0 });
    };
    const restart = () => {
      if (timer) clearTimeout(timer);
      timer = setTimeout(report, viewStateReportDelayMs);
    };
    const region = scrollRef.current;
    editor.on('selectionUpdate', restart);
    region?.addEventListener('scroll', restart);
    return () => {
      if (timer) clearTimeout(timer);
      editor.off('selectionUpdate', restart);
      region?.removeEventListener('scroll', restart);
    };
  }, [editor, onViewStateChange]);

  const spellCheck = props.spellCheck ?? defaultPreferences.spellCheck;
  useEffect(() => {
    editor?.commands.setSpellCheckEnabled(spellCheck);
  }, [editor, spellCheck]);

  const documentPath = props.documentPath ?? null;
  useEffect(() => {
    editor?.commands.setImageDocumentPath(documentPath);
  }, [editor, documentPath]);

  const typewriterMode = props.typewriterMode ?? false;
  useEffect(() => {
    if (!editor || !typewriterMode) return;
    const center = () => (latest.current.centerCaretInView ?? centerCaret)(editor);
    center();
    editor.on('selectionUpdate', center);
    return () => {
      editor.off('selectionUpdate', center);
    };
  }, [editor, typewriterMode]);

  let contentClass = 'editor-content';
  if (props.focusMode) contentClass += ' focus-mode';
  if (typewriterMode) contentClass += ' typewriter-mode';
  if (props.strikethroughCompletedTasks) contentClass += ' strikethrough-tasks';
  if (props.spellCheckUnderline === false) contentClass += ' hide-spelling-marks';

  return (
    <div
      ref={scrollRef}
      className={props.hidden ? 'editor-scroll-region editor-scroll-region--hidden' : 'editor-scroll-region'}
      inert={!onScreen}
    >
      <EditorContent editor={editor} className={contentClass} />
    </div>
  );
}
