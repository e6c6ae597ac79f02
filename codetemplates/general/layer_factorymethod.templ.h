//<META /> Factory method of a layer class: the part of <CLASS_NAME /> in this binding unit, with the final object outer (this part when outer is null), joined below upper, and the parts of the units below it. Each part's constructor runs only its initializers; its body, Construct__, runs once the parts below have run theirs, so that the bodies run lowest unit first and every call in them reaches a whole chain.
<CLASS_INTERFACE />* <LAYER_NAME />::<METHOD_NAME />__Part(<CLASS_INTERFACE />* outer, <CLASS_INTERFACE />* upper<CTOR_ARG_DECL_TAIL />)
{
	<CLASS_NAME />* object = new <CLASS_NAME />(outer, GetFinal()<CTOR_ARGS />);
	if (!outer)
		outer = object;
	object->SetFinal(outer);
	object->SetSplPtr(GetFinal());
	if (upper)
		static_cast<<CLASS_INTERFACE />__Decorator*>(upper)->SetSuper(object);
//<IF_SUPER />	if (auto* below = GetSuperDecorator())
//<IF_SUPER />		below-><METHOD_NAME />__Part(outer, object<CTOR_ARGS />);
	object->Construct__(<CTOR_ARG_NAMES />);
	return object;
}
