import { cleanup, render, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../framework/fakeBridge';
import { DragGhost } from './DragGhost';

let bridge: FakeBridge;

afterEach(() => {
  cleanup();
  bridge.uninstall();
  document.documentElement.removeAttribute('data-theme');
});

function start(content: unknown, theme: string) {
  bridge = installFakeBridge({ label: 'drag-ghost' });
  bridge.on('take_pending_ghost_content', () => content);
  bridge.on('load_preferences', () => ({ theme }));
  return render(<DragGhost />);
}

describe('the drag ghost page', () => {
  it.each([
    ['a dirty tab in midnight', { title: 'notes.md', isDirty: true }, 'midnight', true, 'midnight'],
    ['a clean tab with the system theme', { title: 'Untitled', isDirty: false }, 'system', false, null],
  ])('shows %s', async (_name, content, theme, dot, attribute) => {
    const { container } = start(content, theme);
    await waitFor(() => expect(container.querySelector('.drag-ghost-chip-name')?.textContent).toBe(content.title));
    expect(container.querySelector('.drag-ghost-chip-dot') !== null).toBe(dot);
    await waitFor(() => expect(document.documentElement.getAttribute('data-theme')).toBe(attribute));
    expect(bridge.callsTo('take_pending_ghost_content')).toHaveLength(1);
  });

  it('shows nothing without content', async () => {
    const { container } = start(null, 'light');
    await waitFor(() => expect(document.documentElement.getAttribute('data-theme')).toBe('light'));
    expect(container.innerHTML).toBe('');
  });
});
