import { defaultKeymap, history, historyKeymap, insertNewline } from '@codemirror/commands';
import { ChangeSet, Compartment, EditorState, StateEffect } from '@codemirror/state';
import { EditorView, keymap } from '@codemirror/view';
import { useEffect, useEffectEvent, useLayoutEffect, useRef, useState, type MouseEvent } from 'react';
import type { EditorDocumentPort } from './documentPort';
import type { ChangedRange } from './modes/changedBlocks';
import type { ReadingPlace } from './modes/readingPlace';
import { showSourcePlace, sourcePlace } from './modes/sourcePlace';
import { focusShownSurface } from './keyboardFocus';
import { marginTarget, onScrollBar } from './marginPress';
import { PauseReport } from './pauseReport';

export interface SourceViewProps {
  /**
   * The document the view edits, as the formatted editor has it: it takes the whole text after a
   * pause in typing, or at once through the flush; a document of an older load takes nothing.
   */
  document: EditorDocumentPort;
  /** The text shown; a text other than the one last handed over (from outside) replaces the view's. */
  value: string;
  /**
   * Whether the view's document is the one on screen and ready for the user (default true): only
   * then does the view take input, and it takes the keyboard focus each time it comes on screen.
   */
  active?: boolean;
  /** Where to put the caret and the scroll when the view opens. */
  initialPlace?: ReadingPlace | null;
  /** Where the caret and the scroll were when the view goes. */
  onLeave?: (place: ReadingPlace) => void;
  /**
   * When the view goes: what the user changed in the text it opened with, in order (null when a
   * text from outside replaced it meanwhile).
   */
  onLeaveChanges?: (ranges: ChangedRange[] | null) => void;
}

/**
 * The document's Markdown as plain text, for source mode. The webview's own text area lays out
 * its whole text again at every key (most of a second per key at 1 MB), so the text is edited in
 * a plain-text CodeMirror view, which lays out only the lines on screen. It scrolls with its box.
 * The text stays in the view while the user types: it becomes one string only after a pause, or
 * when something needs it at once (through the flush).
 */
export function SourceView(props: SourceViewProps) {
  const { value, active = true } = props;
  const box = useRef<HTMLDivElement>(null);
  const view = useRef<EditorView | null>(null);
  // What the view tells its owner, always to the callbacks given last.
  const reportPending = useEffectEvent(() => props.document.pending());
  const reportEdit = useEffectEvent(() => props.document.edited());
  const handOver = useEffectEvent((text: string) => props.document.changed(text));
  const orphaned = useEffectEvent(() => props.document.orphaned());
  const offerFlush = useEffectEvent((flush: (() => void) | null) => props.document.setFlush(flush));
  const reportLeave = useEffectEvent((place: ReadingPlace) => props.onLeave?.(place));
  const reportChanges = useEffectEvent((ranges: ChangedRange[] | null) => props.onLeaveChanges?.(ranges));
  const isShown = useEffectEvent(() => active);
  const [pause] = useState(() => new PauseReport());
  /** The text the view holds, as last given or reported (compared by identity first). */
  const held = useRef(value);
  /** The user's changes to the text the view opened with; null once a text from outside replaced it. */
  const changes = useRef<ChangeSet | null>(ChangeSet.empty(value.length));
  const applying = useRef(false);
  const startPlace = useRef(props.initialPlace);
  /** Where the writer is, as last noted while the view was on screen. */
  const place = useRef<ReadingPlace | null>(null);
  /** Whether the writer moved the caret from where the view put it when it opened. */
  const caretMoved = useRef(false);
  const [editable] = useState(() => new Compartment());

  useEffect(() => {
    const v = new EditorView({
      parent: box.current!,
      state: EditorState.create({
        doc: held.current,
        extensions: [
          history(),
          // Enter breaks the line as a text area does, without indenting the new one.
          keymap.of([{ key: 'Enter', run: insertNewline }, ...historyKeymap, ...defaultKeymap]),
          EditorView.lineWrapping,
          editable.of(EditorView.editable.of(isShown())),
          EditorView.contentAttributes.of({ spellcheck: 'false', autocorrect: 'off', autocapitalize: 'off', 'aria-label': 'Markdown source' }),
          EditorView.updateListener.of((update) => {
            if (!update.docChanged || applying.current) return;
            if (changes.current) changes.current = changes.current.compose(update.changes);
            if (!pause.pending) reportPending();
            reportEdit();
            const v = update.view;
            pause.changed(() => {
              held.current = v.state.doc.toString();
              handOver(held.current);
            });
          }),
        ],
      }),
    });
    view.current = v;
    offerFlush(pause.flush);
    const scroller = box.current!;
    // The place is noted while the view is on screen (a view off screen, another tab's, cannot
    // measure it when it goes), in the view's own measuring after a change or a scroll.
    const noting = { key: place, read: () => (place.current = sourcePlace(v, scroller) ?? place.current) };
    const note = () => v.requestMeasure(noting);
    const start = startPlace.current;
    if (start) showSourcePlace(v, scroller, start, () => view.current === v);
    note();
    const noteOnUpdate = EditorView.updateListener.of((update) => {
      if (update.selectionSet) caretMoved.current = true;
      if (update.selectionSet || update.docChanged || update.geometryChanged) note();
    });
    v.dispatch({ effects: StateEffect.appendConfig.of(noteOnUpdate) });
    scroller.addEventListener('scroll', note, { passive: true });
    return () => {
      scroller.removeEventListener('scroll', note);
      // What was typed last is handed over before the view goes, unless no one takes it.
      offerFlush(null);
      if (orphaned()) pause.cancel();
      else pause.flush();
      view.current = null;
      v.destroy();
    };
  }, [pause, editable]);

  // Measured and handed over while the view is still on the page.
  useLayoutEffect(
    () => () => {
      const v = view.current;
      const now = v && box.current ? sourcePlace(v, box.current) : null;
      const last = now ?? place.current;
      if (last) reportLeave({ ...last, caretMoved: caretMoved.current, caretOffset: v?.state.selection.main.head });
      const changed = changes.current;
      const ranges: ChangedRange[] = [];
      changed?.iterChangedRanges((fromA, toA, fromB, toB) => ranges.push({ fromA, toA, fromB, toB }));
      reportChanges(changed ? ranges : null);
    },
    [],
  );

  // A view off screen (another tab's) takes no input whatever the page's selection says; coming on
  // screen it takes input and the keyboard.
  useEffect(() => {
    const v = view.current;
    if (!v) return;
    v.dispatch({ effects: editable.reconfigure(EditorView.editable.of(active)) });
    if (active) return focusShownSurface({ element: v.contentDOM, focus: () => view.current === v && v.focus() });
    if (v.hasFocus) v.contentDOM.blur();
  }, [active, editable]);

  // A text from outside (not the one just reported) replaces the view's text.
  useEffect(() => {
    const v = view.current;
    if (!v || value === held.current) return;
    // The text from outside replaces what the view holds, a change not handed over yet included.
    pause.cancel();
    held.current = value;
    changes.current = null;
    applying.current = true;
    try {
      v.dispatch({ changes: { from: 0, to: v.state.doc.length, insert: value } });
    } finally {
      applying.current = false;
    }
  }, [value, pause]);

  // A press in the view's margins (the space below the last line too) puts the caret in the text.
  const onBoxMouseDown = (event: MouseEvent<HTMLDivElement>) => {
    const v = view.current;
    const scroller = box.current;
    if (event.button !== 0 || !v || !active || !scroller || !(event.target instanceof Node) || v.dom.contains(event.target)) return;
    if (onScrollBar(scroller, event.clientX)) return;
    event.preventDefault();
    const target = marginTarget(v.contentDOM.getBoundingClientRect(), event.clientX, event.clientY);
    const at = target === 'end' ? v.state.doc.length : target === 'start' ? 0 : (v.posAtCoords(target) ?? v.state.doc.length);
    v.focus();
    v.dispatch({ selection: { anchor: at }, scrollIntoView: true });
  };

  return <div ref={box} className="source-view" inert={!active} onMouseDown={onBoxMouseDown} />;
}
