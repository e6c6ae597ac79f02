//<META /> Factory method of a layer class: the part of <CLASS_INTERFACE /> in this binding unit and those below it, all with the final object outer (this part when outer is null); returns this part. The storage of the part is taken first, so that the outermost object is known to the parts below, which are made before this one: the member initializers run lowest unit first. Once the outermost part stands, the decorator runs the constructor bodies of every layer, bottom first. What is made when a constructor throws is destroyed and freed again, and no destructor body runs, as for a statically composed class.
<CLASS_INTERFACE />* <LAYER_NAME />::<METHOD_NAME />__Part(<CLASS_INTERFACE />* outer<CTOR_ARG_DECL_TAIL />)
{
	void* place = ::operator new(sizeof(<CLASS_NAME />));
	<CLASS_NAME />* object = static_cast<<CLASS_NAME />*>(place);
	if (!outer)
		outer = object;
	<CLASS_INTERFACE />* below = 0;
	try {
//<IF_SUPER />		if (auto* lower = GetSuperDecorator())
//<IF_SUPER />			below = lower-><METHOD_NAME />__Part(outer<CTOR_ARGS />);
		new (place) <CLASS_NAME />(outer, GetFinal()<CTOR_ARGS />);
	} catch (...) {
		delete below;
		::operator delete(place);
		throw;
	}
	object->SetFinal(outer);
	object->SetSplPtr(GetFinal());
	object->SetSuper(below);
	if (outer == object) {
		try {
			object->ConstructAll__(<CTOR_ARG_NAMES />);
		} catch (...) {
			delete object;
			throw;
		}
	}
	return object;
}
