import { defaultKeymap, history, historyKeymap, insertNewline } from '@codemirror/commands';
import { Compartment, EditorState } from '@codemirror/state';
import { EditorView, keymap } from '@codemirror/view';
import { useEffect, useRef, useState } from 'react';
import { focusShownSurface } from './keyboardFocus';

export interface SourceViewProps {
  value: string;
  onChange: (value: string) => void;
  /**
   * Whether the view's document is the one on screen and ready for the user (default true): only
   * then does the view take input, and it takes the keyboard focus each time it comes on screen.
   */
  active?: boolean;
}

/**
 * The document's Markdown as plain text, for source mode. The webview's own text area lays out
 * its whole text again at every key (most of a second per key at 1 MB), so the text is edited in
 * a plain-text CodeMirror view, which lays out only the lines on screen. It scrolls with its box.
 */
export function SourceView({ value, onChange, active = true }: SourceViewProps) {
  const box = useRef<HTMLDivElement>(null);
  const view = useRef<EditorView | null>(null);
  const report = useRef(onChange);
  report.current = onChange;
  /** The text the view holds, as last given or reported (compared by identity first). */
  const held = useRef(value);
  const applying = useRef(false);
  const [editable] = useState(() => new Compartment());
  const shown = useRef(active);
  shown.current = active;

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
          editable.of(EditorView.editable.of(shown.current)),
          EditorView.contentAttributes.of({ spellcheck: 'false', autocorrect: 'off', autocapitalize: 'off', 'aria-label': 'Markdown source' }),
          EditorView.updateListener.of((update) => {
            if (!update.docChanged || applying.current) return;
            held.current = update.state.doc.toString();
            report.current(held.current);
          }),
        ],
      }),
    });
    view.current = v;
    return () => {
      view.current = null;
      v.destroy();
    };
  }, []);

  // A view off screen (another tab's) takes no input whatever the page's selection says; coming on
  // screen it takes input and the keyboard.
  useEffect(() => {
    const v = view.current;
    if (!v) return;
    v.dispatch({ effects: editable.reconfigure(EditorView.editable.of(active)) });
    if (active) focusShownSurface(() => v.focus());
    else if (v.hasFocus) v.contentDOM.blur();
  }, [active, editable]);

  // A text from outside (not the one just reported) replaces the view's text.
  useEffect(() => {
    const v = view.current;
    if (!v || value === held.current) return;
    held.current = value;
    applying.current = true;
    try {
      v.dispatch({ changes: { from: 0, to: v.state.doc.length, insert: value } });
    } finally {
      applying.current = false;
    }
  }, [value]);

  return <div ref={box} className="source-view" inert={!active} />;
}
