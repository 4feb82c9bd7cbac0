// Confirmations and one-line prompts drawn inside the page, shown one at a time in order.

import { useCallback, useEffect, useLayoutEffect, useRef, useState, type FormEvent, type KeyboardEvent, type MouseEvent } from 'react';
import { returnKeyboard } from './keyboardHome';
import { clearIfSame } from './paths';

export interface DialogOptions {
  message: string;
  title?: string;
  /** Defaults to "OK". */
  confirmLabel?: string;
  /** Defaults to "Cancel". */
  cancelLabel?: string;
  /** Prompts only. */
  placeholder?: string;
  /** Prompts only; defaults to "". */
  initialValue?: string;
  /** Prompts only: an empty answer resolves to "" instead of null (a cancel is still null). */
  allowEmpty?: boolean;
  /**
   * For a question that can go out of date while it waits: called once the request is queued with
   * a function that replaces its options (null withdraws it, which answers like a cancel); answers
   * the function that stops the watching, called once the request is settled.
   */
  watch?: (revise: (next: DialogOptions | null) => void) => () => void;
}

export type DialogKind = 'confirm' | 'prompt';
export type DialogAnswer = boolean | string | null;

export interface DialogRequest {
  kind: DialogKind;
  options: DialogOptions;
}

export type DialogHandler = (request: DialogRequest) => Promise<DialogAnswer>;

let dialogHandler: DialogHandler | null = null;

/** The mounted `DialogHost` registers here; null clears the slot. */
export function setDialogHandler(handler: DialogHandler | null): void {
  dialogHandler = handler;
}

/** true for the confirm button; false for cancel, Escape, the backdrop, or when no host is mounted. */
export function confirmDialog(options: DialogOptions): Promise<boolean> {
  if (!dialogHandler) return Promise.resolve(false);
  return dialogHandler({ kind: 'confirm', options }) as Promise<boolean>;
}

/** The trimmed answer, or null for an empty answer, a cancel, or when no host is mounted. */
export function promptDialog(options: DialogOptions): Promise<string | null> {
  if (!dialogHandler) return Promise.resolve(null);
  return dialogHandler({ kind: 'prompt', options }) as Promise<string | null>;
}

/** The question asked before dirty documents are closed. */
export function unsavedChangesMessage(titles: readonly string[]): string {
  if (titles.length === 1) return `"${titles[0]}" has unsaved changes. Discard it and close?`;
  const quoted = titles.map((t) => `"${t}"`).join(', ');
  return `${titles.length} documents have unsaved changes: ${quoted}. Discard them and close?`;
}

/**
 * Asks before documents with unsaved changes are closed, and answers whether to go on closing.
 * `dirtyTitles` gives the titles of those still unsaved, read again at every `subscribe`
 * notification: a document saved while the question is open leaves it, and once none is left the
 * question goes and the close goes on, as it does when nothing was unsaved to begin with.
 */
export async function confirmUnsavedChanges(
  dirtyTitles: () => string[],
  subscribe: (listener: () => void) => () => void,
  confirmLabel: string,
): Promise<boolean> {
  const options = (titles: string[]): DialogOptions => ({ title: 'Unsaved changes', message: unsavedChangesMessage(titles), confirmLabel, cancelLabel: 'Cancel' });
  let titles = dirtyTitles();
  if (titles.length === 0) return true;
  let withdrawn = false;
  const answer = await confirmDialog({
    ...options(titles),
    watch: (revise) =>
      subscribe(() => {
        const now = dirtyTitles();
        if (now.join('\n') === titles.join('\n')) return;
        titles = now;
        withdrawn = now.length === 0;
        revise(withdrawn ? null : options(now));
      }),
  });
  return answer || withdrawn;
}

interface QueuedRequest extends DialogRequest {
  id: number;
  settle: (answer: DialogAnswer) => void;
}

/** The request's shown options: any revision replaces what the caller first asked. */
const revisedOptions = new WeakMap<QueuedRequest, DialogOptions>();

const cancelAnswer = (kind: DialogKind): DialogAnswer => (kind === 'confirm' ? false : null);

/** Shows the page's dialog requests one at a time, oldest first. Mount once per page. */
export function DialogHost() {
  const [queue, setQueue] = useState<QueuedRequest[]>([]);
  const queueRef = useRef<QueuedRequest[]>([]);
  queueRef.current = queue;
  /** What had the keyboard before the first of the dialogs now queued was asked for. */
  const cameFrom = useRef<Element | null>(null);

  useEffect(() => {
    let nextId = 0;
    const handler: DialogHandler = (request) =>
      new Promise<DialogAnswer>((resolve) => {
        let stopWatching = () => {};
        const queued: QueuedRequest = {
          ...request,
          id: nextId++,
          settle: (answer) => {
            stopWatching();
            resolve(answer);
          },
        };
        if (queueRef.current.length === 0 && !document.querySelector('.confirm-dialog')) cameFrom.current = document.activeElement;
        queueRef.current = [...queueRef.current, queued];
        setQueue((q) => [...q, queued]);
        const { watch } = request.options;
        if (watch) {
          const stop = watch((next) => {
            if (!queueRef.current.includes(queued)) return;
            if (next === null) {
              answerRef.current(queued, cancelAnswer(queued.kind));
              return;
            }
            revisedOptions.set(queued, next);
            setQueue((q) => [...q]);
          });
          stopWatching = () => {
            stopWatching = () => {};
            stop();
          };
        }
      });
    setDialogHandler(handler);
    return () => {
      setDialogHandler(clearIfSame(dialogHandler, handler));
      // Nobody is left to answer: release the callers instead of leaving them waiting.
      for (const r of queueRef.current) r.settle(cancelAnswer(r.kind));
    };
  }, []);

  const answer = useCallback((request: QueuedRequest, value: DialogAnswer) => {
    if (!queueRef.current.includes(request)) return;
    queueRef.current = queueRef.current.filter((r) => r !== request);
    setQueue((q) => q.filter((r) => r !== request));
    request.settle(value);
  }, []);
  const answerRef = useRef(answer);

  const current = queue[0];
  const showing = current !== undefined;
  // The last dialog answered: the keyboard goes back to where it was, now and once more after
  // what the answer set going (a tab closed, a file renamed) has been drawn.
  useLayoutEffect(() => {
    if (showing) return;
    const from = cameFrom.current;
    if (from === null) return;
    cameFrom.current = null;
    returnKeyboard(from);
    const later = setTimeout(() => returnKeyboard(from), 0);
    return () => clearTimeout(later);
  }, [showing]);

  if (!current) return null;
  const options = revisedOptions.get(current) ?? current.options;
  return <DialogView key={current.id} request={{ ...current, options }} onAnswer={(value) => answer(current, value)} />;
}

function DialogView({ request, onAnswer }: { request: QueuedRequest; onAnswer: (value: DialogAnswer) => void }) {
  const { kind, options } = request;
  const confirmLabel = options.confirmLabel ?? 'OK';
  const cancelLabel = options.cancelLabel ?? 'Cancel';
  const [value, setValue] = useState(options.initialValue ?? '');
  const cancelRef = useRef<HTMLButtonElement>(null);
  const inputRef = useRef<HTMLInputElement>(null);
  const boxRef = useRef<HTMLDivElement>(null);
  const answered = useRef(false);

  const settle = (answer: DialogAnswer) => {
    if (answered.current) return;
    answered.current = true;
    onAnswer(answer);
  };
  const cancel = () => settle(cancelAnswer(kind));

  // The dialog holds the keyboard while it is open: it takes the focus, and the page's text
  // selection behind it goes (the webview would otherwise type into a selection in the document
  // even with the focus on a button). Focus that strays outside comes back, and text input aimed
  // anywhere else is refused.
  useLayoutEffect(() => {
    const box = boxRef.current;
    if (!box) return;
    const takeFocus = () => {
      if (kind === 'confirm') cancelRef.current?.focus();
      else inputRef.current?.focus();
      const selection = window.getSelection();
      if (selection && selection.rangeCount > 0 && !box.contains(selection.anchorNode)) selection.removeAllRanges();
    };
    takeFocus();
    if (kind === 'prompt') inputRef.current?.select();
    const outside = (event: Event) => event.target instanceof Node && !box.contains(event.target);
    const onFocusIn = (event: FocusEvent) => {
      if (outside(event)) takeFocus();
    };
    const onBeforeInput = (event: Event) => {
      if (outside(event)) event.preventDefault();
    };
    document.addEventListener('focusin', onFocusIn, true);
    document.addEventListener('beforeinput', onBeforeInput, true);
    return () => {
      document.removeEventListener('focusin', onFocusIn, true);
      document.removeEventListener('beforeinput', onBeforeInput, true);
    };
  }, [kind]);

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      cancel();
    } else if (event.key === 'Tab' && boxRef.current) {
      // Tab goes round the dialog's own controls, never out to the page behind.
      const controls = [...boxRef.current.querySelectorAll<HTMLElement>('input, button')];
      const at = controls.indexOf(document.activeElement as HTMLElement);
      const next = controls[(at + (event.shiftKey ? -1 : 1) + controls.length) % controls.length];
      event.preventDefault();
      next?.focus();
    }
  };
  const onOverlayMouseDown = (event: MouseEvent) => {
    if (event.target === event.currentTarget) cancel();
  };
  const onSubmit = (event: FormEvent) => {
    event.preventDefault();
    const text = value.trim();
    settle(text === '' && !options.allowEmpty ? null : text);
  };

  const actions = (
    <div className="confirm-actions">
      <button ref={cancelRef} type="button" className="confirm-btn confirm-btn--cancel" onClick={cancel}>
        {cancelLabel}
      </button>
      {kind === 'confirm' ? (
        <button type="button" className="confirm-btn confirm-btn--confirm" onClick={() => settle(true)}>
          {confirmLabel}
        </button>
      ) : (
        <button type="submit" className="confirm-btn confirm-btn--confirm">
          {confirmLabel}
        </button>
      )}
    </div>
  );

  return (
    <div className="confirm-overlay" onMouseDown={onOverlayMouseDown}>
      <div
        ref={boxRef}
        className="confirm-dialog"
        tabIndex={-1}
        role={kind === 'confirm' ? 'alertdialog' : 'dialog'}
        aria-modal="true"
        aria-labelledby={options.title !== undefined ? 'confirm-title' : undefined}
        aria-describedby={kind === 'confirm' ? 'confirm-message' : undefined}
        onKeyDown={onKeyDown}
      >
        {options.title !== undefined && (
          <h2 id="confirm-title" className="confirm-title">
            {options.title}
          </h2>
        )}
        {kind === 'confirm' ? (
          <>
            <p id="confirm-message" className="confirm-message">
              {options.message}
            </p>
            {actions}
          </>
        ) : (
          <form onSubmit={onSubmit}>
            <label className="confirm-message" htmlFor="confirm-input">
              {options.message}
            </label>
            <input
              ref={inputRef}
              id="confirm-input"
              className="confirm-input"
              type="text"
              value={value}
              placeholder={options.placeholder}
              autoComplete="off"
              spellCheck={false}
              onChange={(e) => setValue(e.target.value)}
            />
            {actions}
          </form>
        )}
      </div>
    </div>
  );
}
