import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { confirmDialog, confirmUnsavedChanges, DialogHost, promptDialog, setDialogHandler, unsavedChangesMessage, type DialogOptions } from './dialogs';
import { claimKeyboardHome } from './keyboardHome';

afterEach(cleanup);

const overlay = () => document.querySelector('.confirm-overlay') as HTMLElement;
const box = () => document.querySelector('.confirm-dialog') as HTMLElement;
const input = () => document.getElementById('confirm-input') as HTMLInputElement;
const submit = () => fireEvent.submit(input().form!);

async function ask<T>(open: () => Promise<T>): Promise<{ answer: () => T | 'pending' }> {
  let answer: T | 'pending' = 'pending';
  await act(async () => {
    void open().then((a) => (answer = a));
  });
  return { answer: () => answer };
}
const settle = () => act(async () => {});

describe('without a dialog host', () => {
  it('answers false and null at once', async () => {
    await expect(confirmDialog({ message: 'Sure?' })).resolves.toBe(false);
    await expect(promptDialog({ message: 'Name?' })).resolves.toBeNull();
  });
});

describe('confirmDialog', () => {
  it('draws an alert dialog with its title and message, focusing Cancel', async () => {
    render(<DialogHost />);
    await ask(() => confirmDialog({ title: 'Unsaved changes', message: 'Discard?', confirmLabel: 'Discard' }));
    expect(box().getAttribute('role')).toBe('alertdialog');
    expect(box().getAttribute('aria-modal')).toBe('true');
    expect(box().getAttribute('aria-labelledby')).toBe('confirm-title');
    expect(box().getAttribute('aria-describedby')).toBe('confirm-message');
    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe('Unsaved changes');
    const buttons = [...box().querySelectorAll('button')].map((b) => [b.className, b.textContent]);
    expect(buttons).toEqual([
      ['confirm-btn confirm-btn--cancel', 'Cancel'],
      ['confirm-btn confirm-btn--confirm', 'Discard'],
    ]);
    expect(document.activeElement?.textContent).toBe('Cancel');
  });

  it('without a title has no heading and no label', async () => {
    render(<DialogHost />);
    await ask(() => confirmDialog({ message: 'Discard?' }));
    expect(document.querySelector('h2')).toBeNull();
    expect(box().hasAttribute('aria-labelledby')).toBe(false);
    expect(screen.getByText('OK')).toBeTruthy();
  });

  it.each([
    ['the confirm button', () => fireEvent.click(screen.getByText('OK')), true],
    ['the cancel button', () => fireEvent.click(screen.getByText('Cancel')), false],
    ['Escape inside the box', () => fireEvent.keyDown(screen.getByText('OK'), { key: 'Escape' }), false],
    ['a press on the backdrop', () => fireEvent.mouseDown(overlay()), false],
  ])('answers through %s', async (_label, act1, expected) => {
    render(<DialogHost />);
    const q = await ask(() => confirmDialog({ message: 'Sure?' }));
    act1();
    await settle();
    expect(q.answer()).toBe(expected);
    expect(box()).toBeNull();
  });

  it('does not answer a press inside the box that is released on the backdrop', async () => {
    render(<DialogHost />);
    const q = await ask(() => confirmDialog({ message: 'Sure?' }));
    fireEvent.mouseDown(box());
    fireEvent.mouseUp(overlay());
    fireEvent.click(overlay());
    await settle();
    expect(q.answer()).toBe('pending');
    expect(box()).not.toBeNull();
  });
});

describe('promptDialog', () => {
  it('draws a dialog with a labelled input holding the initial text, all selected', async () => {
    render(<DialogHost />);
    await ask(() => promptDialog({ message: 'File name', initialValue: 'notes', placeholder: 'name' }));
    expect(box().getAttribute('role')).toBe('dialog');
    expect(box().hasAttribute('aria-describedby')).toBe(false);
    expect(input().value).toBe('notes');
    expect(input().placeholder).toBe('name');
    expect(input().getAttribute('autocomplete')).toBe('off');
    expect(input().getAttribute('spellcheck')).toBe('false');
    expect(document.activeElement).toBe(input());
    expect([input().selectionStart, input().selectionEnd]).toEqual([0, 5]);
    expect(document.querySelector('label.confirm-message')?.getAttribute('for')).toBe('confirm-input');
  });

  it.each([
    ['  word  ', false, 'word'],
    ['   ', false, null],
    ['', false, null],
    ['   ', true, ''],
    [' 320 ', true, '320'],
  ])('answers %j (empty allowed: %s) with %j', async (typed, allowEmpty, expected) => {
    render(<DialogHost />);
    const q = await ask(() => promptDialog({ message: 'Title', allowEmpty }));
    fireEvent.change(input(), { target: { value: typed } });
    submit();
    await settle();
    expect(q.answer()).toBe(expected);
  });

  it('answers null on cancel even when empty answers are allowed', async () => {
    render(<DialogHost />);
    const q = await ask(() => promptDialog({ message: 'Title', allowEmpty: true, initialValue: 'x' }));
    fireEvent.keyDown(input(), { key: 'Escape' });
    await settle();
    expect(q.answer()).toBeNull();
  });
});

describe('the queue', () => {
  it('shows requests one at a time, each with its own initial text', async () => {
    render(<DialogHost />);
    const first = await ask(() => promptDialog({ message: 'First', initialValue: 'one' }));
    const second = await ask(() => promptDialog({ message: 'Second', initialValue: 'two' }));
    expect(document.querySelectorAll('.confirm-dialog')).toHaveLength(1);
    fireEvent.change(input(), { target: { value: 'typed' } });
    submit();
    await settle();
    expect(first.answer()).toBe('typed');
    expect(screen.getByText('Second')).toBeTruthy();
    expect(input().value).toBe('two');
    expect(document.activeElement).toBe(input());
    submit();
    await settle();
    expect(second.answer()).toBe('two');
    expect(box()).toBeNull();
  });

  it('releases waiting callers when the host goes away, and then answers at once', async () => {
    const { unmount } = render(<DialogHost />);
    const a = await ask(() => confirmDialog({ message: 'A' }));
    const b = await ask(() => promptDialog({ message: 'B' }));
    unmount();
    await settle();
    expect([a.answer(), b.answer()]).toEqual([false, null]);
    await expect(confirmDialog({ message: 'C' })).resolves.toBe(false);
  });
});

describe('the keyboard', () => {
  /** A page with an editable surface (the keyboard home), a text field and a plain button. */
  function page() {
    const surface = document.createElement('div');
    surface.contentEditable = 'true';
    surface.tabIndex = 0;
    surface.textContent = 'Dear Ann';
    const field = document.createElement('input');
    const button = document.createElement('button');
    document.body.append(surface, field, button);
    let homeFocused = 0;
    const release = claimKeyboardHome({ element: surface, focus: () => (homeFocused++, surface.focus()) });
    return {
      surface,
      field,
      button,
      homeFocused: () => homeFocused,
      done: () => (release(), surface.remove(), field.remove(), button.remove()),
    };
  }
  const caretIn = (node: Node) => {
    const range = document.createRange();
    range.setStart(node, 1);
    window.getSelection()!.removeAllRanges();
    window.getSelection()!.addRange(range);
  };

  it('is held by the dialog: the selection behind goes, focus and text input aimed outside are refused', async () => {
    const p = page();
    render(<DialogHost />);
    p.surface.focus();
    caretIn(p.surface.firstChild!);
    await ask(() => confirmDialog({ message: 'Sure?' }));
    expect(document.activeElement?.textContent).toBe('Cancel');
    expect(p.surface.contains(window.getSelection()!.anchorNode)).toBe(false);
    p.surface.focus();
    expect(document.activeElement?.textContent).toBe('Cancel');
    const typed = new InputEvent('beforeinput', { data: 'z', inputType: 'insertText', bubbles: true, cancelable: true });
    expect(p.surface.dispatchEvent(typed)).toBe(false);
    const inBox = new InputEvent('beforeinput', { data: 'z', inputType: 'insertText', bubbles: true, cancelable: true });
    expect(box().dispatchEvent(inBox)).toBe(true);
    p.done();
  });

  it('goes round the dialog with Tab', async () => {
    render(<DialogHost />);
    await ask(() => promptDialog({ message: 'Name?' }));
    const order = [input()];
    for (let i = 0; i < 3; i++) {
      fireEvent.keyDown(document.activeElement!, { key: 'Tab' });
      order.push(document.activeElement as HTMLInputElement);
    }
    expect(order.map((e) => e.className)).toEqual([
      'confirm-input',
      'confirm-btn confirm-btn--cancel',
      'confirm-btn confirm-btn--confirm',
      'confirm-input',
    ]);
  });

  it.each([
    ['the editable surface, through the home', (p: ReturnType<typeof page>) => p.surface, 'surface', 1],
    ['a text field', (p: ReturnType<typeof page>) => p.field, 'field', 0],
    ['a button: to the home instead', (p: ReturnType<typeof page>) => p.button, 'surface', 1],
    ['nothing: to the home', () => null, 'surface', 1],
  ] as const)('goes back when the last dialog closes, from %s', async (_what, from, to, throughHome) => {
    const p = page();
    render(<DialogHost />);
    from(p)?.focus();
    await ask(() => confirmDialog({ message: 'First' }));
    await ask(() => promptDialog({ message: 'Second' }));
    fireEvent.click(screen.getByText('Cancel'));
    await settle();
    expect(document.activeElement).toBe(input());
    fireEvent.keyDown(input(), { key: 'Escape' });
    await settle();
    expect(document.activeElement).toBe(p[to]);
    expect(p.homeFocused()).toBe(throughHome);
    p.done();
  });

  it('is left where the answer put it', async () => {
    const p = page();
    render(<DialogHost />);
    p.surface.focus();
    await ask(() => confirmDialog({ message: 'Sure?' }).then(() => p.field.focus()));
    fireEvent.click(screen.getByText('OK'));
    await settle();
    expect(document.activeElement).toBe(p.field);
    p.done();
  });
});

describe('a question that goes out of date', () => {
  it('shows its revised text in place, keeps the focus, and goes when withdrawn', async () => {
    render(<DialogHost />);
    let revise: (next: DialogOptions | null) => void = () => {};
    let stopped = 0;
    const q = await ask(() =>
      confirmDialog({
        message: 'Two unsaved',
        watch: (r) => ((revise = r), () => stopped++),
      }),
    );
    const cancel = document.activeElement;
    await act(async () => revise({ message: 'One unsaved', confirmLabel: 'Discard' }));
    expect(screen.getByText('One unsaved')).toBeTruthy();
    expect(screen.getByText('Discard')).toBeTruthy();
    expect(document.activeElement).toBe(cancel);
    expect(q.answer()).toBe('pending');
    await act(async () => revise(null));
    expect(box()).toBeNull();
    expect(q.answer()).toBe(false);
    expect(stopped).toBe(1);
  });

  it('stops watching once answered', async () => {
    render(<DialogHost />);
    let stopped = 0;
    await ask(() => confirmDialog({ message: 'Sure?', watch: () => () => stopped++ }));
    fireEvent.click(screen.getByText('OK'));
    await settle();
    expect(stopped).toBe(1);
  });
});

describe('confirmUnsavedChanges', () => {
  it.each([
    ['nothing unsaved: no question', [[]], null, true],
    ['answered Discard', [['a.md']], true, true],
    ['answered Cancel', [['a.md']], false, false],
    ['everything saved while asking', [['a.md', 'b.md'], ['b.md'], []], null, true],
  ] as const)('%s', async (_what, states, reply, expected) => {
    let at = 0;
    let notify = () => {};
    const messages: (string | null)[] = [];
    setDialogHandler(
      (request) =>
        new Promise((resolve) => {
          messages.push(request.options.message);
          request.options.watch?.((next) => {
            messages.push(next?.message ?? null);
            if (next === null) resolve(false);
          });
          if (reply !== null) resolve(reply);
        }),
    );
    const answer = confirmUnsavedChanges(() => [...states[at]], (listener) => ((notify = listener), () => {}), 'Discard');
    while (at < states.length - 1) {
      at++;
      notify();
    }
    expect(await answer).toBe(expected);
    setDialogHandler(null);
    if (states[0].length === 0) expect(messages).toEqual([]);
    if (states.length === 3)
      expect(messages).toEqual(['2 documents have unsaved changes: "a.md", "b.md". Discard them and close?', '"b.md" has unsaved changes. Discard it and close?', null]);
  });
});

describe('unsavedChangesMessage', () => {
  it.each([
    [['notes.md'], '"notes.md" has unsaved changes. Discard it and close?'],
    [['a.md', 'Untitled'], '2 documents have unsaved changes: "a.md", "Untitled". Discard them and close?'],
    [['a', 'b', 'c'], '3 documents have unsaved changes: "a", "b", "c". Discard them and close?'],
  ])('%j', (titles, text) => {
    expect(unsavedChangesMessage(titles)).toBe(text);
  });
});
