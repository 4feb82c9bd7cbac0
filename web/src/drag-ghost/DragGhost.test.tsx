import { cleanup, render, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../framework/fakeBridge';
import { DragGhost } from './DragGhost';

let bridge: FakeBridge;
/** What the page showed each time it asked for its window to be shown. */
let shownWith: { title: string | null; theme: string | null }[] = [];

afterEach(() => {
  shownWith = [];
  cleanup();
  bridge.uninstall();
  document.documentElement.removeAttribute('data-theme');
});

function start(content: unknown, preferences: () => unknown) {
  bridge = installFakeBridge({ label: 'drag-ghost' });
  bridge.on('take_pending_ghost_content', () => content);
  bridge.on('load_preferences', preferences);
  bridge.on('plugin:window|show', () => {
    shownWith.push({
      title: document.querySelector('.drag-ghost-chip-name')?.textContent ?? null,
      theme: document.documentElement.getAttribute('data-theme'),
    });
    return null;
  });
  return render(<DragGhost />);
}

describe('the drag ghost page', () => {
  it.each([
    ['a dirty tab in midnight', { title: 'notes.md', isDirty: true }, 'midnight', true, 'midnight'],
    ['a clean tab with the system theme', { title: 'Untitled', isDirty: false }, 'system', false, null],
  ])('shows %s, and its window once the title is drawn in that theme', async (_name, content, theme, dot, attribute) => {
    const { container } = start(content, () => ({ theme }));
    await waitFor(() => expect(container.querySelector('.drag-ghost-chip-name')?.textContent).toBe(content.title));
    expect(container.querySelector('.drag-ghost-chip-dot') !== null).toBe(dot);
    await waitFor(() => expect(document.documentElement.getAttribute('data-theme')).toBe(attribute));
    expect(bridge.callsTo('take_pending_ghost_content')).toHaveLength(1);
    await waitFor(() => expect(shownWith).toEqual([{ title: content.title, theme: attribute }]));
  });

  it('shows its window with the title in the default palette when the theme cannot be read', async () => {
    start({ title: 'a.md', isDirty: false }, () => {
      throw { kind: 'Unknown' };
    });
    await waitFor(() => expect(shownWith).toEqual([{ title: 'a.md', theme: null }]));
  });

  it('shows nothing, and keeps its window hidden, without content', async () => {
    const { container } = start(null, () => ({ theme: 'light' }));
    await waitFor(() => expect(document.documentElement.getAttribute('data-theme')).toBe('light'));
    expect(container.innerHTML).toBe('');
    expect(shownWith).toEqual([]);
  });
});
