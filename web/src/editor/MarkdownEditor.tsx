import type { Editor } from '@tiptap/core';
import type { Node as ProseMirrorNode, Slice } from '@tiptap/pm/model';
import { EditorContent, useEditor, type UseEditorOptions } from '@tiptap/react';
import './editorSurface.css';
import { useEffect, useEffectEvent, useLayoutEffect, useRef, useState, type MouseEvent } from 'react';
import { afterPaint, afterPaintWhenIdle } from './base/afterPaintWhenIdle';
import { editorToMarkdown } from './markdown/conversions';
import { createEditorExtensions, pasteRuleExtensions } from './createEditorExtensions';
import type { EditorDocumentPort } from './documentPort';
import type { ImageFile } from './image/imageInsertion';
import { centerCaretInView as centerCaret } from './modes/centerCaretInView';
import { writeMarkdownByBlocks } from './markdown/blockMarkdown';
import { completeLoading, markdownStorage } from './markdown/markdownExtension';
import { feedSlices, SLICED_LOAD_META, slicedReadingLength, SlicedMarkdown } from './markdown/slicedLoad';
import { PauseReport } from './pauseReport';
import { PreservedWhitespace } from './preservedWhitespace';
import { FarBlocks } from './viewport/farBlocks';
import { destroyViewDeferringNodes } from './libraryInternals/viewTeardown';
import { keepOutOfReactSelectionWalk } from './reactSelectionWalk';
import { markerFreeDocument, markerFreePosition } from './syntaxMarkers/stripSyntaxMarkers';
import { SYNTAX_REVEAL_SYNC_META } from './syntaxReveal/syncSyntaxMarkers';
import { defaultPreferences } from '../foundation/defaultPreferences';
import { focusShownSurface } from './keyboardFocus';
import { onScrollBar, placeCaretFromMargin } from './marginPress';
import { useLatestCallback } from '../foundation/useLatestCallback';

/** Quiet time after the last selection change or scroll before the view state is reported. */
export const viewStateReportDelayMs = 500;

/** The pause after the last change before the document's Markdown is written. */
export { deferredReportDelayMs } from './pauseReport';


export interface ViewState {
  /** Selection start, as a position in the marker-free document. */
  cursorPos: number;
  /** Scroll offset of the scroll region in pixels. */
  scrollTop: number;
}

/** How an editor shows its document; every member has a default. */
export interface MarkdownEditorOptions {
  focusMode?: boolean;
  typewriterMode?: boolean;
  strikethroughCompletedTasks?: boolean;
  spellCheck?: boolean;
  spellCheckUnderline?: boolean;
  placeholder?: string | null;
  /** Whether the document can be edited at all (read when the editor is made). */
  editable?: boolean;
  /** Centres the caret in typewriter mode; the typewriter centring unless given. */
  centerCaretInView?: (editor: Editor) => void;
}

/** Pasted pictures: how they are found and who stores them (the image module supplies both). */
export interface PastedImages {
  /** Finds pasted image files. */
  fromClipboard: (data: DataTransfer | null) => ImageFile[];
  /** Reads back the pictures the webview pasted itself, null when there are none. */
  fromPastedSlice?: (slice: Slice) => Promise<ImageFile[]> | null;
  /** Takes the pictures found, to store and insert them. */
  insert: (files: ImageFile[]) => void;
}

export interface MarkdownEditorProps {
  /** The document shown, and where its edits go. */
  document: EditorDocumentPort;
  options?: MarkdownEditorOptions;
  /** Where the caret and scroll were left, put back once the editor is up. */
  initialView?: Partial<ViewState>;
  /** The document's file, for images with relative addresses. */
  documentPath?: string | null;
  hidden?: boolean;
  /**
   * Whether the editor's document is the one on screen and ready for the user (default true).
   * Only then, and while not `hidden`, does the editor take input; it takes the keyboard focus
   * each time it comes on screen.
   */
  active?: boolean;
  images?: PastedImages;
  onReady?: (editor: Editor) => void;
  onDestroy?: (editor: Editor) => void;
  onViewStateChange?: (viewState: ViewState) => void;
}

function keepNodeViews(): void {}

/** Whether the editor's document is still coming in. */
const loadingOf = (editor: Editor) => !editor.isDestroyed && !!markdownStorage(editor).load?.loading;

let firstEditorMarked = false;
/** Leaves a performance mark when the page's first editor is ready, for start-up figures. */
function markFirstEditorReady(): void {
  if (firstEditorMarked || typeof performance?.mark !== 'function') return;
  firstEditorMarked = true;
  performance.mark('editor-ready');
}

/** The formatted editing surface of one document tab. */
export function MarkdownEditor(props: MarkdownEditorProps) {
  const options = props.options ?? {};
  const scrollRef = useRef<HTMLDivElement>(null);
  /** The editor, for the flush (made before it). */
  const editorRef = useRef<Editor | null>(null);

  // What the editor tells its document and its owner, always to the ones given last.
  const handOver = useLatestCallback((markdown: string) => props.document.changed(markdown));
  const handOverNormalized = useLatestCallback((markdown: string) => props.document.normalized(markdown));
  const reportLoading = useEffectEvent((loading: boolean) => props.document.loading(loading));
  const orphaned = useEffectEvent(() => props.document.orphaned());
  const offerFlush = useEffectEvent((flush: (() => void) | null) => props.document.setFlush(flush));
  const reportReady = useEffectEvent((editor: Editor) => props.onReady?.(editor));
  const reportDestroyed = useEffectEvent((editor: Editor) => props.onDestroy?.(editor));
  const reportViewState = useEffectEvent((viewState: ViewState) => props.onViewStateChange?.(viewState));
  const centreCaretNow = useEffectEvent((editor: Editor) => (options.centerCaretInView ?? centerCaret)(editor));

  // A document still coming in is written out once it is all in.
  const [pause] = useState(() => new PauseReport(() => !!editorRef.current && loadingOf(editorRef.current)));
  /** The document as first shown, until its Markdown has been written out. */
  const firstDocument = useRef<ProseMirrorNode | null>(null);
  const [writeFirstDocument] = useState(() => () => {
    const doc = firstDocument.current;
    firstDocument.current = null;
    if (doc) handOverNormalized(writeMarkdownByBlocks(markerFreeDocument(doc)));
  });
  const [flushPending] = useState(() => () => {
    // Asked for the text now: whatever of it is still to come is read in first.
    if (pause.pending) completeLoading(editorRef.current);
    writeFirstDocument();
    pause.flush();
  });

  /** A change the user made: the document hears of it at once, and gets its Markdown after a pause. */
  const userChanged = useLatestCallback((ed: Editor) => {
    if (!pause.pending) props.document.pending();
    props.document.edited();
    pause.changed(() => {
      writeFirstDocument();
      if (!ed.isDestroyed) handOver(editorToMarkdown(ed));
    });
  });

  /** In typewriter mode the caret is kept in the middle instead of scrolled into view. */
  const scrollToSelection = useLatestCallback((ed: Editor | undefined): boolean => {
    if (!options.typewriterMode) return false;
    if (ed) (options.centerCaretInView ?? centerCaret)(ed);
    return true;
  });

  /** Pasted picture files go to the image module; true when the paste was taken. */
  const pasteImages = useLatestCallback((data: DataTransfer | null, slice: Slice): boolean => {
    const { images } = props;
    if (!images) return false;
    const files = images.fromClipboard(data);
    if (files.length) {
      images.insert(files);
      return true;
    }
    // A copied picture reaches the page only as the webview's own paste of it.
    const pictures = images.fromPastedSlice?.(slice);
    if (!pictures) return false;
    void pictures.then((found) => {
      if (found.length) props.images?.insert(found);
    });
    return true;
  });

  // An editor off screen (another tab's, or behind the source view) takes no input whatever
  // the page's selection says: the webview would otherwise type into it at the selection.
  const onScreen = (props.active ?? true) && !props.hidden;
  const [canEdit] = useState(options.editable ?? true);
  // The editor's options are made once. The library compares the options given at every render
  // with the editor's, and sets any that differ again, which updates the view over the whole
  // document (a fresh extension list or handler differs every time): for a long document, each
  // render of the tab (its text handed over, a save starting and ending) would cost what a key costs.
  const [editorOptions] = useState<UseEditorOptions>(() => ({
    extensions: [
      ...createEditorExtensions({ placeholder: options.placeholder, documentPath: props.documentPath ?? null }),
      PreservedWhitespace,
      FarBlocks.configure({ active: props.document.content.length >= slicedReadingLength }),
    ],
    // A long text shows its first screen first; the rest comes in while the page is idle.
    content: (props.document.content.length >= slicedReadingLength ? new SlicedMarkdown(props.document.content) : props.document.content) as string,
    enablePasteRules: pasteRuleExtensions,
    immediatelyRender: true,
    // The library's notice of deleted content replays every change on the document as it was, after
    // each one: nothing here listens to it, and for a long document it costs as much as a key.
    enableCoreExtensions: { delete: false },
    shouldRerenderOnTransaction: false,
    editorProps: {
      // The program draws its own spelling marks; the webview's would double them.
      attributes: { spellcheck: 'false' },
      handleScrollToSelection: (view) => scrollToSelection((view.dom as HTMLElement & { editor?: Editor }).editor),
      handleKeyDown: (view, event) => {
        // Select All takes the whole document, so the rest of one still coming in goes in first.
        if ((event.ctrlKey || event.metaKey) && !event.altKey && event.code === 'KeyA') {
          completeLoading((view.dom as HTMLElement & { editor?: Editor }).editor ?? null);
        }
        return false;
      },
      handlePaste: (_view, event, slice) => pasteImages(event.clipboardData, slice),
    },
    onUpdate: ({ editor: ed, transaction, appendedTransactions }) => {
      // Changes made only to keep syntax markers in step are not the user's, and neither
      // are those plugins append to a transaction that changed nothing (the trailing
      // paragraph added after the first selection, for one).
      const changedByUser =
        transaction.docChanged &&
        !transaction.getMeta(SLICED_LOAD_META) &&
        [transaction, ...appendedTransactions].some((tr) => tr.docChanged && !tr.getMeta(SYNTAX_REVEAL_SYNC_META));
      if (changedByUser) userChanged(ed);
    },
  }));
  // Whether it takes input follows the screen (see below); the option given matches what the editor holds.
  const editor = useEditor({ ...editorOptions, editable: canEdit && onScreen }, []);

  // The view got its node views when it was built. The content component would set them again
  // once it moves the view into the page, and new node views make the view draw and lay out the
  // whole document once more: seconds for a large one. None of ours render through React.
  if (editor && !editor.isDestroyed) editor.createNodeViews = keepNodeViews;
  editorRef.current = editor;

  // Coming on screen the editor takes input and the keyboard; going off screen it lets go of both.
  useLayoutEffect(() => {
    if (editor && !editor.isDestroyed) keepOutOfReactSelectionWalk(editor.view.dom as HTMLElement);
  }, [editor]);
  useLayoutEffect(() => {
    if (!editor || editor.isDestroyed) return;
    const editable = canEdit && onScreen;
    if (editor.isEditable !== editable) editor.setEditable(editable, false);
    if (onScreen) return focusShownSurface({ element: editor.view.dom as HTMLElement, focus: () => !editor.isDestroyed && editor.view.focus() });
    if (editor.view.hasFocus()) (editor.view.dom as HTMLElement).blur();
  }, [editor, canEdit, onScreen]);

  // The Markdown of the document as first shown is written once the page is idle after the
  // first paint, so opening a document draws it before anything else. A long document's is
  // written once it is all in; a change made meanwhile is written after it.
  useEffect(() => {
    if (!editor) return;
    const load = markdownStorage(editor).load;
    let cancelWrite = () => {};
    const whenShown = (doc: ProseMirrorNode) => {
      firstDocument.current = doc;
      cancelWrite = afterPaintWhenIdle(writeFirstDocument);
    };
    if (!load) {
      whenShown(editor.state.doc);
      return () => {
        cancelWrite();
        writeFirstDocument();
      };
    }
    reportLoading(true);
    let cancelFeed = () => {};
    const cancelPaint = afterPaint(() => {
      cancelFeed = feedSlices(load, () => {});
    });
    const stopWaiting = load.whenDone(() => {
      whenShown(load.documentAsRead()!);
      reportLoading(false);
      pause.resume();
    });
    return () => {
      cancelPaint();
      cancelFeed();
      stopWaiting();
      cancelWrite();
      // Going before the rest came in: nothing partial is handed out; the text as read stays the model's.
      if (load.loading) reportLoading(false);
      else writeFirstDocument();
      load.dispose();
    };
  }, [editor, writeFirstDocument, pause]);

  // Once the editor exists: hand it out, restore caret and scroll once.
  const restoreView = useEffectEvent((editor: Editor) => {
    const { cursorPos, scrollTop } = props.initialView ?? {};
    const restore = () => {
      if (typeof cursorPos === 'number') {
        const pos = Math.max(0, Math.min(cursorPos, editor.state.doc.content.size));
        editor.commands.setTextSelection(pos);
      }
      if (typeof scrollTop === 'number' && scrollRef.current) scrollRef.current.scrollTop = scrollTop;
    };
    const load = markdownStorage(editor).load;
    if (load?.loading && (cursorPos ?? 0) > editor.state.doc.content.size - 2) {
      // The caret was left further on than the first screen: put back once the text is all in,
      // unless the user has moved it or scrolled meanwhile.
      const start = editor.state.selection;
      return load.whenDone(() => {
        if (!editor.isDestroyed && editor.state.selection.eq(start) && !scrollRef.current?.scrollTop) restore();
      });
    }
    restore();
    return () => {};
  });
  useEffect(() => {
    if (!editor) return;
    reportReady(editor);
    markFirstEditorReady();
    return restoreView(editor);
  }, [editor]);

  // A pending change can be written out on request, and is written out when the editor goes (a
  // replaced document's editor no longer reaches its model, so nothing stale is taken).
  useEffect(() => {
    offerFlush(flushPending);
    return () => {
      offerFlush(null);
      // An editor going before its document was all in hands out nothing: reading the rest
      // just to write it would hold up the close, and no one is left to take it.
      if (editorRef.current && loadingOf(editorRef.current)) pause.cancel();
      else flushPending();
    };
  }, [flushPending, pause]);

  // The editor goes before anything else of the component: the content component would otherwise
  // take its plugin out and reset its node views first, and each of those draws the whole
  // document again (seconds for a long one) just before it is thrown away. What is still to be
  // handed out is handed out first, unless no one takes it; the document's element leaves the
  // page before the view lets go of it, so the page does not lay it out on the way, and the
  // view's walk over every node it shows is left for the idle time after the tab went.
  useLayoutEffect(() => {
    if (!editor) return;
    return () => {
      if (editor.isDestroyed) {
        reportDestroyed(editor);
        return;
      }
      if (orphaned()) {
        pause.cancel();
        firstDocument.current = null;
      } else if (!loadingOf(editor)) {
        flushPending();
      }
      offerFlush(null);
      reportDestroyed(editor);
      editor.view.dom.remove();
      destroyViewDeferringNodes(editor.view, () => editor.destroy());
    };
  }, [editor, flushPending, pause]);

  // Behind the source view a long document leaves the page until it shows again: WebKit pays at
  // every key typed anywhere in a page for the elements it holds, shown or not, and a long
  // document's editor holds hundreds of thousands (at 10 MB, most of each source-mode key). The
  // editor goes on as before; its document comes back before anything else happens on showing.
  // Declared after the editor's own teardown, so a component going away does not put it back.
  const leavesPage = (props.hidden ?? false) && props.document.content.length >= slicedReadingLength;
  useLayoutEffect(() => {
    if (!editor || editor.isDestroyed || !leavesPage) return;
    const dom = editor.view.dom;
    const parent = dom.parentNode;
    if (!parent) return;
    const next = dom.nextSibling;
    dom.remove();
    return () => {
      if (editor.isDestroyed || dom.parentNode) return;
      parent.insertBefore(dom, next?.parentNode === parent ? next : null);
    };
  }, [editor, leavesPage]);

  // The debounced view-state report.
  useEffect(() => {
    if (!editor) return;
    let timer: ReturnType<typeof setTimeout> | null = null;
    const report = () => {
      const cursorPos = markerFreePosition(editor.state.doc, editor.state.selection.from);
      reportViewState({ cursorPos, scrollTop: scrollRef.current?.scrollTop ?? 0 });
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
  }, [editor]);

  const spellCheck = options.spellCheck ?? defaultPreferences.spellCheck;
  useEffect(() => {
    editor?.commands.setSpellCheckEnabled(spellCheck);
  }, [editor, spellCheck]);

  const documentPath = props.documentPath ?? null;
  useEffect(() => {
    editor?.commands.setImageDocumentPath(documentPath);
  }, [editor, documentPath]);

  const typewriterMode = options.typewriterMode ?? false;
  useEffect(() => {
    if (!editor || !typewriterMode) return;
    const center = () => centreCaretNow(editor);
    center();
    editor.on('selectionUpdate', center);
    return () => {
      editor.off('selectionUpdate', center);
    };
  }, [editor, typewriterMode]);

  // A press beside or below the text puts the caret in the document, at the end below it.
  const onRegionMouseDown = (event: MouseEvent<HTMLDivElement>) => {
    const region = scrollRef.current;
    if (event.button !== 0 || !editor || editor.isDestroyed || !editor.isEditable || !region) return;
    if (!(event.target instanceof Node) || editor.view.dom.contains(event.target)) return;
    if (event.target === region && onScrollBar(region, event.clientX)) return;
    event.preventDefault();
    placeCaretFromMargin(editor, event.clientX, event.clientY);
  };

  let contentClass = 'editor-content';
  if (options.focusMode) contentClass += ' focus-mode';
  if (typewriterMode) contentClass += ' typewriter-mode';
  if (options.strikethroughCompletedTasks) contentClass += ' strikethrough-tasks';
  if (options.spellCheckUnderline === false) contentClass += ' hide-spelling-marks';

  return (
    <div
      ref={scrollRef}
      className={props.hidden ? 'editor-scroll-region editor-scroll-region--hidden' : 'editor-scroll-region'}
      inert={!onScreen}
      onMouseDown={onRegionMouseDown}
    >
      <EditorContent editor={editor} className={contentClass} />
    </div>
  );
}
